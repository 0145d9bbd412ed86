// Sanitizer settings this executable needs whatever the environment says (ASAN_OPTIONS from the
// environment still adds to them): the JVM takes SIGSEGV for its own null checks and safepoints,
// so AddressSanitizer must not handle it, and the JVM's own allocations live until the process
// ends, so they are not reported as leaks. Leaks of the game's code are still reported. The last
// option is the one every test executable has (tests/support/SanitizerDefaults.cpp says why).
extern "C" {

__attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:intercept_tls_get_addr=0";
}

__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\n"
           "leak:libjava.so\n"
           "leak:libjli.so\n"
           "leak:libzip.so\n"
           "leak:libnio.so\n"
           "leak:libnet.so\n";
}

__attribute__((visibility("default"), used)) const char* __lsan_default_options() { return "print_suppressions=0"; }

}  // extern "C"
