/*
 * Defines a GAppLaunchContext subclass at run time through the dynamically loaded GObject
 * functions. GIO launches made with it carry the session's environment and launch id and report to
 * LaunchFeedback. launchContextType registers the type once, classInit installs the overrides, and
 * newLaunchContext creates an instance and fills its fields and environment. During a launch GIO
 * calls startupNotifyId to get an id and launchFailed when the start fails; finalize frees the
 * copied id.
 */
#include "shell/launching/GioLaunchContext.h"

#include "shell/launching/DesktopEntry.h"
#include "shell/launching/Gio.h"
#include "shell/launching/LaunchFeedback.h"
#include "shell/launching/PanelEnvironment.h"

#include <QString>

namespace {

using tolvane::shell::Gio;

// parent must stay the first member: the reinterpret_casts between this and GAppLaunchContext or
// GObject rely on it.
struct TolvaneLaunchContext {
    GAppLaunchContext parent;
    tolvane::shell::LaunchFeedback* feedback;  // null when the launch has no feedback
    char* launchId;                            // owned; null when the caller had none
};

struct TolvaneLaunchContextClass {
    GAppLaunchContextClass parent;
};

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set once, by GObject's class set-up
GObjectClass* parentClass = nullptr;

QString utf8(const char* text)
{
    return QString::fromUtf8(text != nullptr ? text : "");
}

// GIO frees the returned string, hence the g_strdup copies. A caller's id wins; otherwise a new
// one comes from beginLaunch.
char* startupNotifyId(GAppLaunchContext* context, GAppInfo* info, GList*)
{
    auto* self = reinterpret_cast<TolvaneLaunchContext*>(context);
    if (self->launchId != nullptr)
        return g_strdup(self->launchId);
    // No feedback means no id, and null tells GIO to set none.
    if (self->feedback == nullptr)
        return nullptr;
    QString icon;
    const Gio& api = *tolvane::shell::gio();
    if (GIcon* gicon = api.app_info_get_icon(info)) {
        gchar* text = api.icon_to_string(gicon);
        icon = utf8(text);
        g_free(text);
    }
    const QString fileName = utf8(api.app_info_get_id(info));
    const QString id =
        self->feedback->beginLaunch({.name = utf8(api.app_info_get_display_name(info)),
                                     .icon = icon,
                                     .binary = utf8(api.app_info_get_executable(info)),
                                     .applicationId = tolvane::shell::desktopEntryId(fileName).value_or(fileName),
                                     .endsFeedback = true});
    // An empty id from the feedback is returned as null, so no empty id reaches the program.
    return id.isEmpty() ? nullptr : g_strdup(id.toUtf8().constData());
}

void launchFailed(GAppLaunchContext* context, const char* startupNotifyId)
{
    tolvane::shell::LaunchFeedback* feedback = reinterpret_cast<TolvaneLaunchContext*>(context)->feedback;
    if (feedback != nullptr)
        feedback->launchFailed(utf8(startupNotifyId));
}

void finalize(GObject* object)
{
    // g_free accepts null, so a context made without a launch id is freed the same way.
    g_free(reinterpret_cast<TolvaneLaunchContext*>(object)->launchId);
    // Chains to the parent class so GAppLaunchContext's own state is released.
    parentClass->finalize(object);
}

// A GObject class begins with its parent class, as an instance begins with
// its parent instance: the casts below are GObject's own.
void classInit(gpointer contextClass, gpointer)
{
    // Kept for finalize, which must chain to the parent's finalize.
    parentClass = static_cast<GObjectClass*>(tolvane::shell::gio()->type_class_peek_parent(contextClass));
    static_cast<GObjectClass*>(contextClass)->finalize = finalize;
    auto* base = static_cast<GAppLaunchContextClass*>(contextClass);
    base->get_startup_notify_id = startupNotifyId;
    base->launch_failed = launchFailed;
}

GType launchContextType(const Gio& api)
{
    // Registered once per process in a static. With no instance init, GObject's zeroed memory
    // leaves feedback and launchId null until newLaunchContext sets them.
    static const GType type = api.type_register_static_simple(
        api.app_launch_context_get_type(), g_intern_static_string("TolvaneLaunchContext"),
        sizeof(TolvaneLaunchContextClass), classInit, sizeof(TolvaneLaunchContext), nullptr, GTypeFlags{});
    return type;
}

}  // namespace

namespace tolvane::shell {

GAppLaunchContext* newLaunchContext(const Gio& api, LaunchFeedback* feedback, const QString& launchId)
{
    auto* context = static_cast<TolvaneLaunchContext*>(api.object_new(launchContextType(api), nullptr));
    context->feedback = feedback;
    context->launchId = nullptr;
    // Copies the session's variables into the launch environment. A saved name without a value is
    // unset, so the program does not inherit the shell's own value.
    for (const SessionValue& saved : panelEnvironment().sessionValues()) {
        if (saved.value)
            api.app_launch_context_setenv(&context->parent, saved.name.constData(), saved.value->constData());
        else
            api.app_launch_context_unsetenv(&context->parent, saved.name.constData());
    }
    // The id is copied with g_strdup because the QByteArray ends with this block; finalize frees
    // the copy.
    if (!launchId.isEmpty()) {
        const QByteArray id = launchId.toUtf8();
        context->launchId = g_strdup(id.constData());
        for (const char* name : kLaunchIdVariables)
            api.app_launch_context_setenv(&context->parent, name, id.constData());
    }
    // Returns the reference object_new gave; the caller must unref it.
    return &context->parent;
}

}  // namespace tolvane::shell
