/*
 * Defines a GObject subclass of GAppLaunchContext that connects GIO launches to a LaunchFeedback.
 * newLaunchContext creates the instance and stores the feedback pointer and an optional launch id.
 * When it has an id, it also exports that id to the child under two environment names. When GIO
 * asks for a startup notification id, the context returns the stored id, or else it begins a new
 * feedback launch described from the GAppInfo. GIO's launch failures are forwarded to the
 * feedback, and finalize frees the stored id.
 */
#include "shell/GioLaunchContext.h"

#include "shell/LaunchFeedback.h"

#include <QString>

namespace {

// The instance struct. parent must stay first, because every reinterpret_cast between
// GAppLaunchContext and this type relies on it.
struct TolvaneLaunchContext {
    GAppLaunchContext parent;
    tolvane::shell::LaunchFeedback* feedback;
    char* launchId;  // owned; null when the caller had none
};

struct TolvaneLaunchContextClass {
    GAppLaunchContextClass parent;
};

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): GObject's type registration
G_DEFINE_TYPE(TolvaneLaunchContext, tolvane_launch_context, G_TYPE_APP_LAUNCH_CONTEXT)

QString utf8(const char* text)
{
    return QString::fromUtf8(text != nullptr ? text : "");
}

// With a stored id, returns a copy of it and begins no second launch. Otherwise it starts a launch
// from the app info. The result is newly allocated, or null when the feedback returned an empty
// id.
char* startupNotifyId(GAppLaunchContext* context, GAppInfo* info, GList*)
{
    auto* self = reinterpret_cast<TolvaneLaunchContext*>(context);
    if (self->launchId != nullptr)
        return g_strdup(self->launchId);
    QString icon;
    if (GIcon* gicon = g_app_info_get_icon(info)) {
        gchar* text = g_icon_to_string(gicon);
        icon = utf8(text);
        g_free(text);
    }
    QString applicationId = utf8(g_app_info_get_id(info));
    // Drops a trailing ".desktop" (8 characters), so "foo.desktop" becomes "foo". Any other id
    // stays whole.
    applicationId.chop(applicationId.endsWith(QLatin1String(".desktop")) ? 8 : 0);
    const QString id = self->feedback->beginLaunch({utf8(g_app_info_get_display_name(info)),
                                                    icon,
                                                    utf8(g_app_info_get_executable(info)),
                                                    applicationId,
                                                    {},
                                                    true});
    return id.isEmpty() ? nullptr : g_strdup(id.toUtf8().constData());
}

void launchFailed(GAppLaunchContext* context, const char* startupNotifyId)
{
    reinterpret_cast<TolvaneLaunchContext*>(context)->feedback->launchFailed(utf8(startupNotifyId));
}

void finalize(GObject* object)
{
    g_free(reinterpret_cast<TolvaneLaunchContext*>(object)->launchId);
    // Chains to the parent class so that GAppLaunchContext releases its own state after launchId
    // is freed.
    G_OBJECT_CLASS(tolvane_launch_context_parent_class)->finalize(object);
}

void tolvane_launch_context_class_init(TolvaneLaunchContextClass* contextClass)
{
    G_OBJECT_CLASS(contextClass)->finalize = finalize;
    auto* base = G_APP_LAUNCH_CONTEXT_CLASS(contextClass);
    base->get_startup_notify_id = startupNotifyId;
    base->launch_failed = launchFailed;
}

void tolvane_launch_context_init(TolvaneLaunchContext*) {}

}  // namespace

namespace tolvane::shell {

GAppLaunchContext* newLaunchContext(LaunchFeedback& feedback, const QString& launchId)
{
    // Only the address of feedback is kept, and the callbacks dereference it, so the feedback must
    // outlive the returned context.
    auto* context = static_cast<TolvaneLaunchContext*>(g_object_new(tolvane_launch_context_get_type(), nullptr));
    context->feedback = &feedback;
    context->launchId = nullptr;
    // An empty id leaves launchId null and sets no environment, so startupNotifyId later begins a
    // launch of its own.
    if (!launchId.isEmpty()) {
        const QByteArray id = launchId.toUtf8();
        context->launchId = g_strdup(id.constData());
        g_app_launch_context_setenv(G_APP_LAUNCH_CONTEXT(context), "DESKTOP_STARTUP_ID", id.constData());
        g_app_launch_context_setenv(G_APP_LAUNCH_CONTEXT(context), "XDG_ACTIVATION_TOKEN", id.constData());
    }
    return G_APP_LAUNCH_CONTEXT(context);
}

}  // namespace tolvane::shell
