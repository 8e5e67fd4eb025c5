// The leak scan's options in every sanitized program; LSAN_OPTIONS from the environment still adds to them.
//
// GCC 12's leak scan reads every dynamic thread-local block it saw handed out. The software GL driver's blocks go
// with the driver when SDL unloads it after a window, and the scan at exit then reads through a stale entry and
// dies ("Tracer caught signal 11"), in whichever program the memory layout happens to expose it. The blocks are
// heap memory that the thread's static TLS reaches anyway, so the scan finds the same leaks without tracking them.
extern "C" const char* __lsan_default_options() { return "intercept_tls_get_addr=0"; }
