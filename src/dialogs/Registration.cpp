#include "dialogs/Registration.h"

#include "dialogs/AdoDatabase.h"
#include "dialogs/AdoQuery.h"
#include "dialogs/AdoTable.h"
#include "model/ObjectRegistry.h"

#include <QImage>

void RegisterDataComponents()
{
    RegisterControl(QStringLiteral("TkmADODatabase"), [] { return std::make_unique<TkmADODatabase>(); }, QImage(),
                    QStringLiteral("55470"));
    RegisterControl(QStringLiteral("TkmADOTable"), [] { return std::make_unique<TkmADOTable>(); }, QImage(),
                    QStringLiteral("55471"));
    RegisterControl(QStringLiteral("TkmADOQuery"), [] { return std::make_unique<TkmADOQuery>(); }, QImage(),
                    QStringLiteral("55472"));
}
