#include "kmreport/Command.h"

namespace kmreport {

const QList<Command>& commands()
{
    static const QList<Command> list = {
    };
    return list;
}

}  // namespace kmreport
