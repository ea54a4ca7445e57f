#include "designer/Registration.h"

#include "designer/DesignerForm.h"

void RegisterDesigner()
{
    RegisterDesignerClass([](TkmReport& report, int flag) -> std::unique_ptr<TkmReportDesigner> {
        return std::make_unique<TkmDesignerForm>(report, flag);
    });
}
