// SPDX-License-Identifier: GPL-3.0-or-later
//
// The one-file program is built against Debian 11's glibc 2.31 but must start
// on glibc 2.28 (Astra SE 1.7). Three functions that it calls
// through the static Qt and the static C++ runtime would bind to newer
// versions; each has a wrapper here, and build-program.sh links this file
// into the one-file program only, with a --wrap of every __wrap_ function
// below, so that every call of the wrapped name comes here instead.
//
// - log and pow: glibc 2.29 gave them new versions, which only leave out the
//   old error handling of System V; the values are those of the same code.
//   The wrappers call the versions of glibc 2.2.5, which every glibc keeps.
// - pthread_cond_clockwait (glibc 2.30): the C++ runtime's headers call it
//   for std::condition_variable's waits on the steady clock (Qt's
//   QReadWriteLock waits so). Such a condition variable is made with the
//   default attributes, so it measures its deadline on CLOCK_REALTIME: the
//   wrapper turns the deadline into one on that clock and waits with
//   pthread_cond_timedwait, as the runtime itself does where the C library
//   lacks the call. Its callers check the steady clock again after the wait.
#include <errno.h>
#include <pthread.h>
#include <time.h>

double glibc_log(double x);
double glibc_pow(double x, double y);
__asm__(".symver glibc_log, log@GLIBC_2.2.5");
__asm__(".symver glibc_pow, pow@GLIBC_2.2.5");

double __wrap_log(double x);
double __wrap_pow(double x, double y);
int __wrap_pthread_cond_clockwait(pthread_cond_t *condition, pthread_mutex_t *mutex,
                                  clockid_t clock, const struct timespec *deadline);

double __wrap_log(double x)
{
    return glibc_log(x);
}

double __wrap_pow(double x, double y)
{
    return glibc_pow(x, y);
}

int __wrap_pthread_cond_clockwait(pthread_cond_t *condition, pthread_mutex_t *mutex,
                                  clockid_t clock, const struct timespec *deadline)
{
    static const long second = 1000000000L;
    struct timespec now_there;
    struct timespec now_here;
    struct timespec here;
    if (clock == CLOCK_REALTIME)
        return pthread_cond_timedwait(condition, mutex, deadline);
    // The clocks glibc's own call accepts.
    if (clock != CLOCK_MONOTONIC || deadline->tv_nsec < 0 || deadline->tv_nsec >= second)
        return EINVAL;
    clock_gettime(clock, &now_there);
    clock_gettime(CLOCK_REALTIME, &now_here);
    here.tv_sec = now_here.tv_sec + (deadline->tv_sec - now_there.tv_sec);
    here.tv_nsec = now_here.tv_nsec + (deadline->tv_nsec - now_there.tv_nsec);
    if (here.tv_nsec < 0) {
        here.tv_nsec += second;
        here.tv_sec -= 1;
    } else if (here.tv_nsec >= second) {
        here.tv_nsec -= second;
        here.tv_sec += 1;
    }
    return pthread_cond_timedwait(condition, mutex, &here);
}
