#pragma once

#include "engine/RunContext.h"
#include "formats/ReportDocument.h"
#include "script/Globals.h"

#include <map>
#include <memory>
#include <vector>

class TkmPage;
class TkmPageFormer;

// Turns the template of a report (or of each report of a composite report)
// into prepared pages: protects the template, shows dialog pages first,
// forms the report pages once or, for a two-pass report, twice, repeats
// them per record of the report's dataset, and reports progress and errors.
// While it runs it answers the page measures scripts ask for.
class TkmPreparation : public km::script::TkmFormingPage {
public:
    explicit TkmPreparation(TkmReportDocument& report);
    ~TkmPreparation() override;
    TkmPreparation(const TkmPreparation&) = delete;
    TkmPreparation& operator=(const TkmPreparation&) = delete;

    // Builds the prepared pages; a failure has been shown to the user and
    // leaves no pages.
    TkmPrepareResult Prepare();

    std::optional<km::Variant> Value(const QString& upperName) override;
    bool Assign(const QString& upperName, const km::Variant& value) override;
    void Request(const QString& upperName, const QString& argument) override;

private:
    bool build(TkmReportDocument& report);
    int runPass(TkmReportDocument& report);
    void buildPages(TkmReportDocument& report);
    void buildComposite(TkmReportDocument& composite);
    void formPages(TkmReportDocument& report, std::vector<std::unique_ptr<TkmPageFormer>>& formers, bool multiple);
    void startDialogPage(TkmPage& page);
    TkmPageFormer* currentFormer() const;
    // Whether a composite's next report may start on the last prepared page.
    bool samePaper(const TkmPage& a, const TkmPage& b) const;

    TkmReportDocument& report_;
    TkmRunContext run_;
    bool doublePass_ = false;
    int doublePassReport_ = 0;
    int dialogResult_ = 0;
    TkmPageFormer* forming_ = nullptr;
    std::map<TkmReportDocument*, std::vector<std::unique_ptr<TkmPageFormer>>> formers_;
    km::script::TkmFormingPage* previousFormingPage_ = nullptr;
};
