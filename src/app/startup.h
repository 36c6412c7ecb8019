#pragma once

// Runs the program from its first statement to the end of the event loop and
// returns the exit status (-1 when the master database cannot be opened).
int runMeridane(int argc, char **argv);
