// The address sanitizer keeps freed memory aside, to catch a later use of it, up
// to 256 MB counted without the bookkeeping it puts around each block. A fuzz
// target frees thousands of small strings for each input, so that quarantine
// alone takes a run past 600 MB, and recycling a large quarantine costs the
// slowest targets a fifth of their time. One input allocates about a megabyte at
// most, so 8 MB still catches any use after free within an input and within the
// inputs after it. ASAN_OPTIONS still overrides this.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "quarantine_size_mb=8";
}
