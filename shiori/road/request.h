// The request dispatcher: the one road by which the SHIORI library answers a
// request, whoever asks (the host's request export, the fixed "SE.Load" and
// "SE.Unload" requests, the SHIORI/3.0 handler for the request it makes, the
// sentence expansion for every inline event).
//
// dispatch() lets the script see and change the request, logs the event and
// references the script left, hands the request to the handler of its kind
// and finally gives the built-in answers and applies the configured answer
// version.  An answer carries its status in command_code (200 or 204), its
// version in command_version and its value in Buffer; the caller encodes it.
//
// The class holds only the ghost it answers for: every caller makes its own
// instance for the call.
// The dispatcher re-enters itself on the same thread (a SHIORI/3.0 GET is
// answered as a GET Sentence request; an inline event is a request of its
// own), and every level works on its own record of its request, which the
// level above hands over when it no longer needs it.
#ifndef VETREL_SHIORI_ROAD_REQUEST_H
#define VETREL_SHIORI_ROAD_REQUEST_H

#include <string>

#include "shiori/data/s20_data.h"

namespace shiori {

class Ghost;

class request {
  public:
    explicit request(Ghost& ghost) : ghost_(ghost) {}

    // Fills the answer's status, version and value for the request.  The
    // caller hands its record of the request over: the script rewrites it in
    // place, and it is of no use to the caller afterwards.
    void dispatch(s20_data& answer, s20_data&& query);
    // Built-in answers for a 204 answer to a GET Sentence request whose
    // event is "craftman", "craftmanw", "name" or "version"; then the
    // configured "shiori_version", if any, becomes the answer's version (a
    // version of 23 stays).  Always 1.
    int fixed_answers(s20_data& answer, const s20_data& query);

    // The handlers, one per request kind that has one.  Each sets the
    // answer's status, version and value.

    // A SHIORI/3.0 GET: answered as the GET Sentence 2.2 request of its ID,
    // with version 30.  The request becomes that request.
    void request_shiori3(s20_data& answer, s20_data&& query);
    // 200, with the configured "shiori_version" or 25 as the version.
    void get_version(s20_data& answer, const s20_data& query);
    // A sentence for the request's event, by its version.
    void request_getsentence(s20_data& answer, const s20_data& query);
    // A word of the dictionary entry "compatible." + the request's Type.
    void request_getword(s20_data& answer, const s20_data& query);
    // The sentence of the event "GetString" for the request's ID.
    void request_getstring(s20_data& answer, const s20_data& query);

  private:
    // The configured "shiori_version", if any, becomes the answer's version.
    void configured_answer_version(s20_data& answer) const;

    Ghost& ghost_;
};

// The road of one host request, as the request export takes it: the request
// text in, the answer text out (both logged at level 2), through the parser,
// a dispatcher of the ghost and the encoder.  The ghost's stack guard
// measures from here.
void answer_request(Ghost& ghost, std::string& text);

}  // namespace shiori

#endif  // VETREL_SHIORI_ROAD_REQUEST_H
