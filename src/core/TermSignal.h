#pragma once

/// Makes SIGTERM (a log-out, a shutdown, `kill`) and SIGINT quit the application the way
/// closing its window does, so that the writes still running finish first; the default
/// action would end the process at once and drop them. Call once, after the application
/// object exists.
void quitOnTermSignal();
