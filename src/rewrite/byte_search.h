// Finding the next of a few bytes in a run, sixteen bytes at a time. The runs
// the passes look through (tags, text between tags) are mostly short, where a
// library call per run costs more than the search itself; inlined here, a
// short run costs a few instructions and a long one streams.
#pragma once

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rewrite {

// Calls `visit(index)` for each byte of `run` at or after `from` that is one
// of `Bytes`, in order, until a call returns true; returns that index, or
// run.size() when none did. For scans that pass many bytes of interest
// without stopping (the tags a state machine follows), where restarting a
// search at each costs more than the search.
template <char... Bytes, typename Visit>
inline std::size_t visit_each(std::string_view run, std::size_t from, Visit visit) {
    const char* data = run.data();
    const std::size_t size = run.size();
#if defined(__SSE2__)
    for (; from + 16 <= size; from += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        __m128i hits = _mm_setzero_si128();
        ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Bytes)))), ...);
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0;
             mask &= mask - 1) {
            const std::size_t at = from + static_cast<std::size_t>(__builtin_ctz(mask));
            if (visit(at)) return at;
        }
    }
#endif
    for (; from < size; ++from) {
        const char c = data[from];
        if (((c == Bytes) || ...) && visit(from)) return from;
    }
    return size;
}

// Index of the first byte of `run` at or after `from` that is one of
// `Bytes`, or run.size() when there is none.
template <char... Bytes>
inline std::size_t find_any(std::string_view run, std::size_t from) {
    return visit_each<Bytes...>(run, from, [](std::size_t) { return true; });
}

// Index of the first `a` or `b` in `run` at or after `from`, or run.size():
// the same search for bytes known only at run time.
inline std::size_t find_either(std::string_view run, std::size_t from, char a, char b) {
    const char* data = run.data();
    const std::size_t size = run.size();
#if defined(__SSE2__)
    const __m128i want_a = _mm_set1_epi8(a), want_b = _mm_set1_epi8(b);
    for (; from + 16 <= size; from += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        const __m128i hits =
            _mm_or_si128(_mm_cmpeq_epi8(chunk, want_a), _mm_cmpeq_epi8(chunk, want_b));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0) return from + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#endif
    for (; from < size; ++from) {
        if (data[from] == a || data[from] == b) return from;
    }
    return size;
}

}  // namespace rewrite
