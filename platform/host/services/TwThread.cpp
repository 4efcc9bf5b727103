/*
 * Reads the calling thread's kernel id through the gettid system call.
 */
#include "host/services/TwThread.h"

#include <sys/syscall.h>
#include <unistd.h>

unsigned TwThread::getCurrentThreadID() { return static_cast<unsigned>(syscall(SYS_gettid)); }
