// Where the readers' messages and failed checks go. The graphical program
// shows them in message boxes; headless users get standard error.
#pragma once

#include <functional>
#include <string>

namespace txm::viscore {

using MessageSink = std::function<void(const std::string&)>;

// Replaces the sink; an empty one restores standard error. Returns the old.
MessageSink set_message_sink(MessageSink sink);
void show_message(const std::string& text);

// A check of what the database or a caller must hold. A failure names the
// source file and the line and is reported; the caller then goes on safely.
bool check(bool ok, const char* file, int line);

}  // namespace txm::viscore

#define VIS_CHECK(cond) ::txm::viscore::check(static_cast<bool>(cond), __FILE__, __LINE__)
