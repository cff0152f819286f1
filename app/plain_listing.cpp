/*
 * Joins the catalogue's entries, in index order, into one string that main writes in one call.
 */
#include "app/plain_listing.h"

#include "catalogue/catalogue.h"
#include "lister/entry_line.h"

namespace clc {

std::string plainListing() {
    std::string text;
    for (std::size_t index = 0; index < catalogue::size(); ++index) {
        text += entryLine::text(catalogue::at(index));
        text += '\n';
    }
    return text;
}

}  // namespace clc
