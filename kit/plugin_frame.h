// The SAORI/1.0 plug-in frame: the request road that every plug-in shares.
//
// A deliverable that links the frame supplies the three hooks below and the
// setting output_trace; they are bound when the deliverable is linked.  The
// library exports (load, unload, request) live in plugin_exports.cpp, a
// separate object, so that a program can link the request road alone and
// call process_request directly.
#ifndef VETREL_KIT_PLUGIN_FRAME_H
#define VETREL_KIT_PLUGIN_FRAME_H

#include <string>

#include "kit/saori_data.h"

namespace kit {

// ---- supplied by each deliverable ------------------------------------------

// Called by the load export with the text given to load (the plug-in's
// folder).  The result is not used.
int plugin_load(std::string text);
// Called by the unload export.
void plugin_unload();
// Runs an EXECUTE request; the result becomes the answer's status.
int plugin_execute(Saori_data* data);
// When true, the request road prints "outputdata:", the answer and a line
// end to standard output after every request.
extern const bool output_trace;

// ---- the request road ------------------------------------------------------

// Parses the request text, answers GET Version (200) itself, hands EXECUTE
// to plugin_execute, and replaces the text with the answer text.  Prints the
// request dump and the encoder's trace to standard output.
void process_request(std::string& text);

}  // namespace kit

#endif  // VETREL_KIT_PLUGIN_FRAME_H
