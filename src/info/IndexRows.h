#pragma once

#include "info/IndexFeed.h"

namespace platform {
class TableView;
class TableViewCell;
} // namespace platform

// The home feed's rows, made once per cell and filled for each request of
// the list: an order row, a thread or notice row, or an empty white row for
// any other type.
namespace IndexRows {

// In a reused row of the table where there is one.
platform::TableViewCell *row(platform::TableView *table, const IndexFeed::Entry &entry);

} // namespace IndexRows
