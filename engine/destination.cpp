// Choosing where a described file goes: default, TIC area or keyword table, by CON.BASEDON.
#include "engine/destination.h"

#include "engine/keyword_search.h"
#include "app/globals.h"

namespace kv {
namespace {

// Starts from the configured defaults, then lets the first letter of CON.BASEDON decide whether
// the TIC buffer, the keyword table or both may replace them; a blank TIC field leaves the value
// already chosen.
void TakeTicListing(Destination& destination) {
  if (!TIC.LISTING.blank()) destination.listing = TIC.LISTING.str();
}

}  // namespace

Destination ChooseDestination() {
  Destination destination;
  destination.path = CON.DEFAULTPATH.blank() ? CON.PROCESSDIR.str() : CON.DEFAULTPATH.str();
  destination.listing = CON.DEFAULTLISTING.str();
  const char based_on = CON.BASEDON[0];
  const bool tic_path = !TIC.PATH.blank();
  if (based_on == 'N') return destination;
  if (based_on == 'D') {
    AddFileWithDescriptionFindKeyword(destination);
  } else if (based_on == 'A') {
    if (tic_path) {
      destination.path = TIC.PATH.str();
      // With a TIC path but no TIC listing, the keyword search runs to find a listing, and a match
      // also replaces the TIC path just set.
      if (TIC.LISTING.blank()) {
        AddFileWithDescriptionFindKeyword(destination);
      } else {
        TakeTicListing(destination);
      }
    } else {
      AddFileWithDescriptionFindKeyword(destination);
      if (!destination.keyword_matched) TakeTicListing(destination);
    }
  } else {
    if (tic_path) destination.path = TIC.PATH.str();
    TakeTicListing(destination);
  }
  return destination;
}

}  // namespace kv
