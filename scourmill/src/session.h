#pragma once

// One conversation with the program over an accepted connection: answers the availability
// query and the preparation, erases the files of a drop block in order and reports their
// statuses, and honours a cancel sent while it works. Returns when the program hangs up or
// sends something malformed. The peer must be the companion's own user.
void serve_connection(int fd);
