#pragma once

#include "formats/PreparedPages.h"

#include <memory>
#include <vector>

class TkmReportDocument;
namespace km {
class StreamReader;
}

// Reads a prepared report of the oldest form, from the start of the stream:
// a text of printer names (its first line is selected), the page count,
// and per page its end offset, paper and the page as one metafile picture.
// Each page gets a picture object covering the whole page that holds the
// metafile. Raises when the file is damaged.
std::vector<std::unique_ptr<TkmPreparedPage>> ReadOldestPreparedPages(km::StreamReader& stream,
                                                                      TkmReportDocument* report);
