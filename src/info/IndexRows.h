#pragma once

#include "info/IndexFeed.h"

namespace platform {
class TableViewCell;
}

// The home feed's rows, built anew for every request of the list: an order
// row, a thread or notice row, or an empty white row for any other type.
namespace IndexRows {

platform::TableViewCell *row(const IndexFeed::Entry &entry);

} // namespace IndexRows
