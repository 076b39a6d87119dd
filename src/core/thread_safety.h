#pragma once

// Clang's thread-safety annotations: which lock guards a member, and which a function needs,
// stated where they are declared and checked by -Wthread-safety in a clang build (the preset
// thread-safety, run by scripts/test). Other compilers read them as nothing.

#if defined(__clang__)
#define UCHET_THREAD_ANNOTATION(attribute) __attribute__((attribute))
#else
#define UCHET_THREAD_ANNOTATION(attribute)
#endif

// A type that is a lock, and one that holds a lock for its own lifetime.
#define CAPABILITY(name) UCHET_THREAD_ANNOTATION(capability(name))
#define SCOPED_CAPABILITY UCHET_THREAD_ANNOTATION(scoped_lockable)
// A member read or written only while `lock` is held.
#define GUARDED_BY(lock) UCHET_THREAD_ANNOTATION(guarded_by(lock))
// A function called only while the locks are held, or only while they are not.
#define REQUIRES(...) UCHET_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) UCHET_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// A function that takes the locks, or lets them go.
#define ACQUIRE(...) UCHET_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) UCHET_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
