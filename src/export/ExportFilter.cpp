/*
 * Base behaviour shared by every export filter. The constructor publishes the Default and
 * ShowDialog options, and RegisterProperties turns each published option into a property of the
 * matching kind. AttachOutput links the filter to the files of one export, and WriteSideFile needs
 * that link to be in place. PreparedPage looks pages up through the engine's current report.
 */
#include "export/ExportFilter.h"

#include "platform/Interaction.h"
#include "formats/ReportDocument.h"
#include "export/ExportOutput.h"
#include "export/ExportRegistry.h"
#include "model/EngineState.h"
#include "platform/Error.h"

TkmExportFilter::TkmExportFilter()
{
    Published.Add(QStringLiteral("Default"), Default);
    Published.Add(QStringLiteral("ShowDialog"), ShowDialog);
}

// Undoes the registration made with AddExportFormat as the filter goes away.
TkmExportFilter::~TkmExportFilter() { RemoveExportFormat(this); }

void TkmExportFilter::ResetSlots() { PageLines.Clear(); }

int TkmExportFilter::AskOptions() { return ShowDialog ? Interaction().AskExportOptions(*this) : mrOk; }

// No-op defaults; a format overrides only the steps it uses.
void TkmExportFilter::ExportObject(int, int, TkmView&) {}

void TkmExportFilter::ExportTextLine(const TkmRect&, int, int, const QString&, std::uint16_t, TkmView*) {}

// False means the report itself limits the pages handed to the filter.
bool TkmExportFilter::AcceptPageRange(const TkmPageRange&) { return false; }

void TkmExportFilter::WriteSideFile(const QString& path, const QByteArray& bytes)
{
    // Outside an export no output is attached, so side files cannot be staged.
    if (!output_)
        throw km::Error(QStringLiteral("%1: no export is running to write %2").arg(ClassName(), path));
    output_->WriteSideFile(path, bytes);
}

void TkmExportFilter::AttachOutput(TkmExportOutput* output)
{
    output_ = output;
    // OutStream is null when detached or when the format writes side files only.
    OutStream = output ? output->MainFile() : nullptr;
}

void TkmExportFilter::AssignProperty(const QString& name, const km::Variant& value) { Published.Assign(name, value); }

km::Variant TkmExportFilter::ReadProperty(const QString& name) { return Published.Read(name); }

void TkmExportFilter::RegisterProperties()
{
    TkmObject::RegisterProperties();
    for (const TkmFilterOption& option : Published.List()) {
        switch (option.Type) {
        case TkmOptionType::Boolean: AddProperty(option.Name, pdBoolean); break;
        case TkmOptionType::Integer: AddProperty(option.Name, pdInteger); break;
        case TkmOptionType::Real: AddProperty(option.Name, pdFloat); break;
        // Char and Text options both register as strings.
        case TkmOptionType::Char:
        case TkmOptionType::Text: AddProperty(option.Name, pdString); break;
        case TkmOptionType::Color: AddProperty(option.Name, pdColor); break;
        case TkmOptionType::Enum: {
            QList<km::Variant> values;
            for (int i = 0; i < option.Members.size(); ++i)
                values << km::Variant(i);
            // An enum option is stored as the member's index: members A, B and C give values 0, 1
            // and 2 under the names "A;B;C".
            AddEnumProperty(option.Name, pdEnum, option.Members.join(QLatin1Char(';')), values);
            break;
        }
        case TkmOptionType::Set: AddProperty(option.Name, pdInteger); break;
        }
    }
}

const TkmPreparedPage* TkmExportFilter::PreparedPage(int pageNo)
{
    TkmReportDocument* report = Engine().CurrentReport;
    // Pages count from 1: with 3 prepared pages, page 3 maps to index 2. Page 0, page 4, or no
    // current report gives null.
    if (!report || pageNo < 1 || pageNo > report->PreparedPages.Count())
        return nullptr;
    return &report->PreparedPages.Pages(pageNo - 1);
}
