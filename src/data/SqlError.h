#pragma once

#include "platform/Error.h"

namespace km {

// An error of the database layer ("EDSError" of the report datasets, SQL
// errors, connection failures). Messages never carry a password.
class SqlError : public Error {
    using Error::Error;
};

}  // namespace km
