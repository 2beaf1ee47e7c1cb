// One run's hold on the program database: the expert and the analyser
// write all of their rows in one transaction, committed at the end, and
// stop at the first statement the database refuses.
#pragma once

namespace txm::model {

// Opens <prog_name>.db for the run and makes every refused write or failed
// read end the process with its message and code 1. False after the
// message when the file is no database that SQLite can open.
bool begin_program_run();

// Opens <prog_name>.db outside a run's transaction (a new file beside a text
// dump): its rows are committed when it is closed. False after the message.
bool open_without_run();

// Commits the run's rows. False after the message when the database
// refuses the commit; nothing of the run is then in the file.
bool end_program_run();

}  // namespace txm::model
