// What a thread knows of its own turn inside the library.
#pragma once

namespace tavro {

// True while this thread is inside a turn: a signal handler that
// interrupts it and calls back gets no second turn, and messages raised
// now wait for the turn's end.
bool& DentroDaBiblioteca();
// True in the thread that runs the process's exit handlers once the
// library's exit handler took every run's lock for good: that thread's
// calls go on under them (a host's own exit handler may still end a run),
// every other thread is held out.
bool& TemATravaDaSaida();

}  // namespace tavro
