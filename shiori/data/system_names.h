// The names under which a request shows itself to the ghost's texts: the
// "System." names that a sentence refers to (${System.Request.Event}) and
// that the script reads and sets as symbols.  The request's event and its
// references come in under the Request names; the script hands an event and
// references back under the User names.  A Reference name is followed by
// the reference's number in decimal (System.Request.Reference0, ...).
#ifndef VETREL_SHIORI_DATA_SYSTEM_NAMES_H
#define VETREL_SHIORI_DATA_SYSTEM_NAMES_H

#include <string_view>

namespace shiori {

// Every name of this kind begins so, and no other does.
constexpr std::string_view kSystemPrefix = "System.";
constexpr std::string_view kRequestEventName = "System.Request.Event";
constexpr std::string_view kRequestReferenceName = "System.Request.Reference";
constexpr std::string_view kUserEventName = "System.UserEvent";
constexpr std::string_view kUserReferenceName = "System.UserReference";

}  // namespace shiori

#endif  // VETREL_SHIORI_DATA_SYSTEM_NAMES_H
