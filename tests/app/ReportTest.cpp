/*
 * Tests TkmReport itself: its starting values, Design with no designer, case-insensitive object
 * lookup and Clear, the password check on a loaded template, and progress forwarding.
 * PasswordAnswer installs a RecordingScope for its lifetime whose password field answers the
 * password form; the "cancelled" case gives std::nullopt as that answer.
 */
#include "app/Report.h"
#include "model/EngineState.h"
#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"
#include "model/TestView.h"

namespace {

// Installs an interaction that answers the password form.
class PasswordAnswer {
public:
    // Built before the report in each test, so the answer is in place when CheckPassword shows the
    // form.
    explicit PasswordAnswer(std::optional<QString> password) { recording_->password = std::move(password); }

private:
    RecordingScope recording_;
};

TEST(Report, StartsUntitledWithFreshInformation)
{
    TkmReport report;
    EXPECT_EQ(report.FileName, QStringLiteral("Untitled"));
    EXPECT_EQ(report.GeneratorVersion, 88);
    EXPECT_EQ(report.PasswordProtected, 0);
    EXPECT_GT(report.CreateDate, 40000);
    EXPECT_EQ(report.PreviewButtons, 127);
    EXPECT_EQ(report.Pages.Count(), 0);
}

TEST(Report, DesignWithoutADesignerAddsAPageAndCancels)
{
    TkmReport report;
    // With no designer registered, Design still adds a page and makes this the engine's current
    // report, but returns mrCancel.
    EXPECT_EQ(report.Design(), mrCancel);
    EXPECT_EQ(report.Pages.Count(), 1);
    EXPECT_EQ(Engine().CurrentReport, &report);
}

TEST(Report, FindObjectSearchesPagesInOrderIgnoringCase)
{
    TkmReport report;
    report.Pages.AddPage();
    report.Pages.AddPage();
    auto first = std::make_unique<TestView>();
    first->Name = QStringLiteral("Memo1");
    auto second = std::make_unique<TestView>();
    second->Name = QStringLiteral("MEMO1");
    TkmView* expected = report.Pages[0]->Add(std::move(first));
    report.Pages[1]->Add(std::move(second));
    // Both names match "memo1" case-insensitively; pages are searched in order, so the object on
    // the first page wins.
    EXPECT_EQ(report.FindObject(QStringLiteral("memo1")), expected);
    EXPECT_EQ(report.FindObject(QStringLiteral("Memo2")), nullptr);
    report.DoublePassReport = true;
    // Clear also resets DoublePassReport besides removing the pages.
    report.Clear();
    EXPECT_EQ(report.Pages.Count(), 0);
    EXPECT_FALSE(report.DoublePassReport);
}

struct PasswordCase {
    const char* name;
    std::optional<QString> answer;
    bool fromMemory;
    // Whether the two pages and the file name survive the check.
    bool kept;
    friend void PrintTo(const PasswordCase& c, std::ostream* os) { *os << c.name; }
};

class ReportPassword : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(ReportPassword, KeepsOrDiscardsTheTemplate)
{
    const PasswordCase& c = GetParam();
    PasswordAnswer answer(c.answer);
    TkmReport report;
    report.Pages.AddPage();
    report.Pages.AddPage();
    report.FileName = QStringLiteral("/tmp/x.kmf");
    report.PasswordProtected = 1;
    report.Password = QStringLiteral("Secret");
    report.CheckPassword(c.fromMemory);
    // A wrong or cancelled password discards the template: one page remains and the file name
    // returns to Untitled.
    EXPECT_EQ(report.Pages.Count(), c.kept ? 2 : 1) << c.name;
    EXPECT_EQ(report.FileName, c.kept ? QStringLiteral("/tmp/x.kmf") : QStringLiteral("Untitled")) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportPassword,
    ::testing::Values(PasswordCase{"right", QStringLiteral("Secret"), false, true},
                      PasswordCase{"case matters", QStringLiteral("secret"), false, false},
                      PasswordCase{"cancelled", std::nullopt, false, false},
                      PasswordCase{"memory reload never asks", std::nullopt, true, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Report, ProgressGoesToTheHandlerWhenOneIsSet)
{
    TkmReport report;
    int seen = -1;
    // With a handler set, ReportProgress passes its number straight to it.
    report.OnProgress = [&](int n) { seen = n; };
    report.ReportProgress(5);
    EXPECT_EQ(seen, 5);
}

}  // namespace
