#include "shell/launching/PanelEnvironment.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <optional>

namespace tolvane::shell {
namespace {

// One variable's story: what the session had, what the panel set (nothing,
// once or twice), what the panel then runs with and what a program it
// starts sees. nullptr stands for unset.
struct Case {
    const char* name;
    const char* session;
    std::optional<const char*> panelSets;
    std::optional<const char*> panelSetsAgain;
    const char* panelSees;
    const char* programSees;
};

const Case kCases[] = {
    {"TOLVANE_TEST_UNSET_BEFORE", nullptr, "panel", std::nullopt, "panel", nullptr},
    {"TOLVANE_TEST_SET_BEFORE", "session", "panel", std::nullopt, "panel", "session"},
    {"TOLVANE_TEST_EMPTY_BEFORE", "", "panel", std::nullopt, "panel", ""},
    {"TOLVANE_TEST_NOT_TOUCHED", "session", std::nullopt, std::nullopt, "session", "session"},
    {"TOLVANE_TEST_SET_TWICE", "session", "first", "second", "second", "session"},
};

std::optional<QString> valueIn(const QProcessEnvironment& environment, const char* name)
{
    const QString key = QString::fromLatin1(name);
    return environment.contains(key) ? std::optional<QString>(environment.value(key)) : std::nullopt;
}

std::optional<QString> expected(const char* value)
{
    return value != nullptr ? std::optional<QString>(QString::fromLatin1(value)) : std::nullopt;
}

TEST(PanelEnvironmentTest, StartedProgramsGetTheSessionsValuesBack)
{
    PanelEnvironment panel;
    for (const Case& c : kCases) {
        if (c.session != nullptr)
            qputenv(c.name, c.session);
        else
            qunsetenv(c.name);
        if (c.panelSets)
            panel.set(c.name, *c.panelSets);
        if (c.panelSetsAgain)
            panel.set(c.name, *c.panelSetsAgain);
    }

    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    const QProcessEnvironment started = panel.forStartedPrograms(own);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(valueIn(own, c.name), expected(c.panelSees));
        EXPECT_EQ(valueIn(started, c.name), expected(c.programSees));
    }
    // The GIO launch path reads the record itself: one entry a variable set.
    ASSERT_EQ(panel.sessionValues().size(), 4);
    EXPECT_EQ(panel.sessionValues()[0].name, "TOLVANE_TEST_UNSET_BEFORE");
    EXPECT_FALSE(panel.sessionValues()[0].value);
    EXPECT_EQ(panel.sessionValues()[3].name, "TOLVANE_TEST_SET_TWICE");
    EXPECT_EQ(panel.sessionValues()[3].value, QByteArray("session"));
}

}  // namespace
}  // namespace tolvane::shell
