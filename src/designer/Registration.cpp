/*
 * Installs the editors, then registers a factory that builds a TkmDesignerForm for a given report
 * and flag.
 */
#include "designer/Registration.h"

#include "designer/DesignerForm.h"
#include "designer/editors/EditorSet.h"

void RegisterDesigner()
{
    InstallEditors();
    RegisterDesignerClass([](TkmReport& report, int flag) -> std::unique_ptr<TkmReportDesigner> {
        return std::make_unique<TkmDesignerForm>(report, flag);
    });
}
