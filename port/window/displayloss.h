#pragma once
// Xlib ends the program by itself when its connection to the X server
// breaks, with a line of its own and nothing in the game's log. This
// handler takes its place: the callback tells the log, one line tells the
// terminal, and the program ends with status 1, since nothing can be shown
// or asked any more. What the store had committed stays.
using TDisplayLostCallback = void (*)(const char* display);

void WatchForDisplayLoss(TDisplayLostCallback callback);
