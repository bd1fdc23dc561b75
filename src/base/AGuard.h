#pragma once
// Guards of the published procedures: no exception may cross a procedure
// table, so a published procedure runs its body through one of these and
// returns its failure value instead.

template <class R, class F> R guarded(R failure, F&& body) {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

template <class F> void swallow(F&& body) {
    try {
        body();
    } catch (...) {
    }
}
