// clibraryfunctions.cpp - the functions that the C library and POSIX
// declare at global scope in the headers generated C++ code includes.
//
// The list was taken from the glibc headers that the runtime's public
// headers and the standard C++ headers of generated code pull in, keeping
// each lower-case name that, declared as a class at global scope, could
// not then be written as a type. Keywords and macros are left out: the
// identifier rules refuse them already.
#include "core/model/clibraryfunctions.hpp"

#include <algorithm>
#include <iterator>

namespace {

// Sorted, for a binary search.
constexpr std::string_view kCLibraryFunctions[] = {
    "a64l", "abort", "abs", "access", "acct", "alarm", "aligned_alloc", "alloca", "arc4random", "arc4random_buf",
    "arc4random_uniform", "asctime", "asctime_r", "asprintf", "at_quick_exit", "atexit", "atof", "atoi", "atol",
    "atoll", "brk", "bsearch", "btowc", "calloc", "canonicalize_file_name", "chdir", "chown", "chroot", "clearenv",
    "clearerr", "clearerr_unlocked", "clock", "clock_adjtime", "clock_getcpuclockid", "clock_getres", "clock_gettime",
    "clock_nanosleep", "clock_settime", "clone", "close", "close_range", "closefrom", "confstr",
    "cookie_close_function_t", "cookie_read_function_t", "cookie_seek_function_t", "cookie_write_function_t",
    "copy_file_range", "crypt", "ctermid", "ctime", "ctime_r", "cuserid", "daemon", "difftime", "div", "dprintf",
    "drand48", "drand48_r", "dup", "dup2", "dup3", "duplocale", "dysize", "eaccess", "ecvt", "ecvt_r", "endusershell",
    "erand48", "erand48_r", "euidaccess", "execl", "execle", "execlp", "execv", "execve", "execveat", "execvp",
    "execvpe", "exit", "faccessat", "fchdir", "fchown", "fchownat", "fclose", "fcloseall", "fcvt", "fcvt_r",
    "fdatasync", "fdopen", "feof", "feof_unlocked", "ferror", "ferror_unlocked", "fexecve", "fflush",
    "fflush_unlocked", "fgetc", "fgetc_unlocked", "fgetpos", "fgetpos64", "fgets", "fgets_unlocked", "fgetwc",
    "fgetwc_unlocked", "fgetws", "fgetws_unlocked", "fileno", "fileno_unlocked", "flockfile", "fmemopen", "fopen",
    "fopen64", "fopencookie", "fork", "fpathconf", "fprintf", "fputc", "fputc_unlocked", "fputs", "fputs_unlocked",
    "fputwc", "fputwc_unlocked", "fputws", "fputws_unlocked", "fread", "fread_unlocked", "free", "freelocale",
    "freopen", "freopen64", "fscanf", "fseek", "fseeko", "fseeko64", "fsetpos", "fsetpos64", "fsync", "ftell",
    "ftello", "ftello64", "ftruncate", "ftruncate64", "ftrylockfile", "funlockfile", "fwide", "fwprintf", "fwrite",
    "fwrite_unlocked", "fwscanf", "gcvt", "get_current_dir_name", "getc", "getc_unlocked", "getchar",
    "getchar_unlocked", "getcpu", "getcwd", "getdate", "getdate_r", "getdelim", "getdomainname", "getdtablesize",
    "getegid", "getentropy", "getenv", "geteuid", "getgid", "getgroups", "gethostid", "gethostname", "getline",
    "getloadavg", "getlogin", "getlogin_r", "getopt", "getpagesize", "getpass", "getpgid", "getpgrp", "getpid",
    "getppid", "getpt", "getresgid", "getresuid", "getsid", "getsubopt", "gettid", "getuid", "getusershell", "getw",
    "getwc", "getwc_unlocked", "getwchar", "getwchar_unlocked", "getwd", "gmtime", "gmtime_r", "grantpt",
    "group_member", "initstate", "initstate_r", "isalnum", "isalnum_l", "isalpha", "isalpha_l", "isascii", "isatty",
    "isblank", "isblank_l", "iscntrl", "iscntrl_l", "isctype", "isdigit", "isdigit_l", "isgraph", "isgraph_l",
    "islower", "islower_l", "isprint", "isprint_l", "ispunct", "ispunct_l", "isspace", "isspace_l", "isupper",
    "isupper_l", "iswalnum", "iswalnum_l", "iswalpha", "iswalpha_l", "iswblank", "iswblank_l", "iswcntrl",
    "iswcntrl_l", "iswctype", "iswctype_l", "iswdigit", "iswdigit_l", "iswgraph", "iswgraph_l", "iswlower",
    "iswlower_l", "iswprint", "iswprint_l", "iswpunct", "iswpunct_l", "iswspace", "iswspace_l", "iswupper",
    "iswupper_l", "iswxdigit", "iswxdigit_l", "isxdigit", "isxdigit_l", "jrand48", "jrand48_r", "l64a", "labs",
    "lchown", "lcong48", "lcong48_r", "ldiv", "link", "linkat", "llabs", "lldiv", "localeconv", "localtime",
    "localtime_r", "lockf", "lockf64", "lrand48", "lrand48_r", "lseek", "lseek64", "malloc", "mblen", "mbrlen",
    "mbrtowc", "mbsinit", "mbsnrtowcs", "mbsrtowcs", "mbstowcs", "mbtowc", "mkdtemp", "mkostemp", "mkostemp64",
    "mkostemps", "mkostemps64", "mkstemp", "mkstemp64", "mkstemps", "mkstemps64", "mktemp", "mktime", "mrand48",
    "mrand48_r", "nanosleep", "newlocale", "nice", "nrand48", "nrand48_r", "obstack_printf", "obstack_vprintf",
    "on_exit", "open_memstream", "open_wmemstream", "pathconf", "pause", "pclose", "perror", "pipe", "pipe2", "popen",
    "posix_memalign", "posix_openpt", "pread", "pread64", "printf", "profil", "pselect", "pthread_atfork",
    "pthread_attr_destroy", "pthread_attr_getaffinity_np", "pthread_attr_getdetachstate", "pthread_attr_getguardsize",
    "pthread_attr_getinheritsched", "pthread_attr_getschedparam", "pthread_attr_getschedpolicy",
    "pthread_attr_getscope", "pthread_attr_getsigmask_np", "pthread_attr_getstack", "pthread_attr_getstackaddr",
    "pthread_attr_getstacksize", "pthread_attr_init", "pthread_attr_setaffinity_np", "pthread_attr_setdetachstate",
    "pthread_attr_setguardsize", "pthread_attr_setinheritsched", "pthread_attr_setschedparam",
    "pthread_attr_setschedpolicy", "pthread_attr_setscope", "pthread_attr_setsigmask_np", "pthread_attr_setstack",
    "pthread_attr_setstackaddr", "pthread_attr_setstacksize", "pthread_barrier_destroy", "pthread_barrier_init",
    "pthread_barrier_wait", "pthread_barrierattr_destroy", "pthread_barrierattr_getpshared",
    "pthread_barrierattr_init", "pthread_barrierattr_setpshared", "pthread_cancel", "pthread_clockjoin_np",
    "pthread_cond_broadcast", "pthread_cond_clockwait", "pthread_cond_destroy", "pthread_cond_init",
    "pthread_cond_signal", "pthread_cond_timedwait", "pthread_cond_wait", "pthread_condattr_destroy",
    "pthread_condattr_getclock", "pthread_condattr_getpshared", "pthread_condattr_init", "pthread_condattr_setclock",
    "pthread_condattr_setpshared", "pthread_create", "pthread_detach", "pthread_equal", "pthread_exit",
    "pthread_getaffinity_np", "pthread_getattr_default_np", "pthread_getattr_np", "pthread_getconcurrency",
    "pthread_getcpuclockid", "pthread_getname_np", "pthread_getschedparam", "pthread_getspecific", "pthread_join",
    "pthread_key_create", "pthread_key_delete", "pthread_mutex_clocklock", "pthread_mutex_consistent",
    "pthread_mutex_consistent_np", "pthread_mutex_destroy", "pthread_mutex_getprioceiling", "pthread_mutex_init",
    "pthread_mutex_lock", "pthread_mutex_setprioceiling", "pthread_mutex_timedlock", "pthread_mutex_trylock",
    "pthread_mutex_unlock", "pthread_mutexattr_destroy", "pthread_mutexattr_getprioceiling",
    "pthread_mutexattr_getprotocol", "pthread_mutexattr_getpshared", "pthread_mutexattr_getrobust",
    "pthread_mutexattr_getrobust_np", "pthread_mutexattr_gettype", "pthread_mutexattr_init",
    "pthread_mutexattr_setprioceiling", "pthread_mutexattr_setprotocol", "pthread_mutexattr_setpshared",
    "pthread_mutexattr_setrobust", "pthread_mutexattr_setrobust_np", "pthread_mutexattr_settype", "pthread_once",
    "pthread_rwlock_clockrdlock", "pthread_rwlock_clockwrlock", "pthread_rwlock_destroy", "pthread_rwlock_init",
    "pthread_rwlock_rdlock", "pthread_rwlock_timedrdlock", "pthread_rwlock_timedwrlock", "pthread_rwlock_tryrdlock",
    "pthread_rwlock_trywrlock", "pthread_rwlock_unlock", "pthread_rwlock_wrlock", "pthread_rwlockattr_destroy",
    "pthread_rwlockattr_getkind_np", "pthread_rwlockattr_getpshared", "pthread_rwlockattr_init",
    "pthread_rwlockattr_setkind_np", "pthread_rwlockattr_setpshared", "pthread_self", "pthread_setaffinity_np",
    "pthread_setattr_default_np", "pthread_setcancelstate", "pthread_setcanceltype", "pthread_setconcurrency",
    "pthread_setname_np", "pthread_setschedparam", "pthread_setschedprio", "pthread_setspecific",
    "pthread_spin_destroy", "pthread_spin_init", "pthread_spin_lock", "pthread_spin_trylock", "pthread_spin_unlock",
    "pthread_testcancel", "pthread_timedjoin_np", "pthread_tryjoin_np", "pthread_yield", "ptrdiff_t", "ptsname",
    "ptsname_r", "putc", "putc_unlocked", "putchar", "putchar_unlocked", "putenv", "puts", "putw", "putwc",
    "putwc_unlocked", "putwchar", "putwchar_unlocked", "pwrite", "pwrite64", "qecvt", "qecvt_r", "qfcvt", "qfcvt_r",
    "qgcvt", "qsort", "qsort_r", "quick_exit", "rand", "rand_r", "random", "random_r", "read", "readlink",
    "readlinkat", "realloc", "reallocarray", "realpath", "remove", "rename", "renameat", "renameat2", "revoke",
    "rewind", "rmdir", "rpmatch", "sbrk", "scanf", "sched_get_priority_max", "sched_get_priority_min",
    "sched_getaffinity", "sched_getcpu", "sched_getparam", "sched_getscheduler", "sched_rr_get_interval",
    "sched_setaffinity", "sched_setparam", "sched_setscheduler", "sched_yield", "secure_getenv", "seed48", "seed48_r",
    "select", "setbuf", "setbuffer", "setdomainname", "setegid", "setenv", "seteuid", "setgid", "sethostid",
    "sethostname", "setlinebuf", "setlocale", "setlogin", "setns", "setpgid", "setpgrp", "setregid", "setresgid",
    "setresuid", "setreuid", "setsid", "setstate", "setstate_r", "setuid", "setusershell", "setvbuf", "size_t",
    "sleep", "snprintf", "sprintf", "srand", "srand48", "srand48_r", "srandom", "srandom_r", "sscanf", "strfromd",
    "strfromf", "strfromf128", "strfromf32", "strfromf32x", "strfromf64", "strfromf64x", "strfroml", "strftime",
    "strftime_l", "strptime", "strptime_l", "strtod", "strtod_l", "strtof", "strtof128", "strtof128_l", "strtof32",
    "strtof32_l", "strtof32x", "strtof32x_l", "strtof64", "strtof64_l", "strtof64x", "strtof64x_l", "strtof_l",
    "strtol", "strtol_l", "strtold", "strtold_l", "strtoll", "strtoll_l", "strtoq", "strtoul", "strtoul_l",
    "strtoull", "strtoull_l", "strtouq", "swab", "swprintf", "swscanf", "symlink", "symlinkat", "sync", "syncfs",
    "syscall", "sysconf", "system", "tcgetpgrp", "tcsetpgrp", "tempnam", "time", "time_t", "timegm", "timelocal",
    "timer_create", "timer_delete", "timer_getoverrun", "timer_gettime", "timer_settime", "timespec_get",
    "timespec_getres", "tmpfile", "tmpfile64", "tmpnam", "tmpnam_r", "toascii", "tolower", "tolower_l", "toupper",
    "toupper_l", "towctrans", "towctrans_l", "towlower", "towlower_l", "towupper", "towupper_l", "truncate",
    "truncate64", "ttyname", "ttyname_r", "ttyslot", "tzset", "ualarm", "uintmax_t", "uintptr_t", "ungetc", "ungetwc",
    "unlink", "unlinkat", "unlockpt", "unsetenv", "unshare", "uselocale", "usleep", "valloc", "vasprintf", "vdprintf",
    "vfork", "vfprintf", "vfscanf", "vfwprintf", "vfwscanf", "vhangup", "vprintf", "vscanf", "vsnprintf", "vsprintf",
    "vsscanf", "vswprintf", "vswscanf", "vwprintf", "vwscanf", "wcpcpy", "wcpncpy", "wcrtomb", "wcscasecmp",
    "wcscasecmp_l", "wcscat", "wcschr", "wcschrnul", "wcscmp", "wcscoll", "wcscoll_l", "wcscpy", "wcscspn", "wcsdup",
    "wcsftime", "wcsftime_l", "wcslen", "wcsncasecmp", "wcsncasecmp_l", "wcsncat", "wcsncmp", "wcsncpy", "wcsnlen",
    "wcsnrtombs", "wcspbrk", "wcsrchr", "wcsrtombs", "wcsspn", "wcsstr", "wcstod", "wcstod_l", "wcstof", "wcstof128",
    "wcstof128_l", "wcstof32", "wcstof32_l", "wcstof32x", "wcstof32x_l", "wcstof64", "wcstof64_l", "wcstof64x",
    "wcstof64x_l", "wcstof_l", "wcstok", "wcstol", "wcstol_l", "wcstold", "wcstold_l", "wcstoll", "wcstoll_l",
    "wcstombs", "wcstoq", "wcstoul", "wcstoul_l", "wcstoull", "wcstoull_l", "wcstouq", "wcswcs", "wcswidth",
    "wcsxfrm", "wcsxfrm_l", "wctob", "wctomb", "wctrans", "wctrans_l", "wctype", "wctype_l", "wcwidth", "wmemchr",
    "wmemcmp", "wmemcpy", "wmemmove", "wmempcpy", "wmemset", "wprintf", "write", "wscanf"};

}  // namespace

// The whole name is matched and case counts: "time" is found, while "Time" and "timer" are not. An
// empty name gives false, since it sorts before the first entry, "a64l", and equals none. The
// table also holds a few type names, such as size_t and time_t, so true means that the name is
// already taken at global scope, not that it can be called. The name is only read during the call
// and nothing keeps the view, so the caller's text need not outlive it. The table is constant, so
// calls from several threads need no lock.
bool isCLibraryFunctionName(std::string_view name) {
  // The search halves the table, about ten comparisons a call, and relies on the order that
  // string_view's own comparison gives: by character code, digits before the underscore and the
  // underscore before lower-case letters. So "strtof64x_l" stands before "strtof_l", and
  // "getc_unlocked" before "getchar". An entry placed by another order, such as one that skips
  // underscores, can be missed with no error. For "timer" the search stops at "timer_create", the
  // first entry not below it; as "timer" sorts before that entry, the answer is false. The array
  // gives its own bounds, so a new entry needs no count changed.
  return std::binary_search(std::begin(kCLibraryFunctions), std::end(kCLibraryFunctions), name);
}
