// Sanitizer settings every test executable needs whatever the environment says (ASAN_OPTIONS
// still adds to them). The JNI test executable has its own list, which repeats this one.
//
// intercept_tls_get_addr=0: the GL driver is a dlopen'ed library with thread-local storage. The
// sanitizer runtime of this compiler watches __tls_get_addr and takes a dynamic TLS block that
// happens to start 16 bytes past a page boundary for an old glibc layout with a header in front;
// the leak checker then reads that made-up range at exit and crashes ("Tracer caught signal 11")
// after every test has passed. Without the interceptor the blocks are still found through
// glibc's own pointers, so leaks are still reported.
extern "C" {

__attribute__((visibility("default"), used)) const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

}  // extern "C"
