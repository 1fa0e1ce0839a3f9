#pragma once
// The reference pool: small records (event records, parameter bags) are reused instead of
// allocated per use.
//
//   auto* e = ReferencePool::Acquire<MyEventArgs>();   // a cleared record, reused when one is free
//   ...                                                // the caller owns it meanwhile
//   ReferencePool::Release(e);                         // Clear() runs, the record waits for reuse
//
// Each record type is one collection, keyed by the record's exact type. Release runs the
// record's Clear() (its reset hook) before keeping it, so a reused record never shows old
// values. Releasing a record that is not in use (released twice, or never acquired from the
// pool) throws FrameworkError and changes nothing. Thread-safe.
#include <concepts>
#include <string>
#include <typeindex>
#include <vector>

namespace framework {

// A record that can live in the reference pool.
class IReference {
public:
    virtual ~IReference() = default;
    // Resets every field to its fresh state; runs at every release.
    virtual void Clear() = 0;
};

struct ReferencePoolInfo {
    std::type_index Type = typeid(void);
    int UnusedCount = 0;  // kept for reuse
    int UsingCount = 0;   // acquired and not yet released
    int AcquireCount = 0; // acquisitions since the collection was made
    int ReleaseCount = 0;
    int AddCount = 0;    // records made new (by Acquire or Add)
    int RemoveCount = 0; // kept records dropped (by Remove or ClearAll)
};

class ReferencePool {
public:
    template <class T>
    requires std::derived_from<T, IReference> && std::default_initializable<T>
    static T* Acquire() {
        IReference* r = AcquireOf(typeid(T), [] { return static_cast<IReference*>(new T()); });
        return static_cast<T*>(r);
    }
    // Throws FrameworkError for nullptr and for a record that is not in use.
    static void Release(IReference* reference);
    // True while reference is acquired and not yet released.
    static bool IsInUse(const IReference* reference);

    // Makes count records of T ahead of need.
    template <class T>
    requires std::derived_from<T, IReference> && std::default_initializable<T>
    static void Add(int count) {
        AddOf(typeid(T), count, [] { return static_cast<IReference*>(new T()); });
    }
    // Drops up to count kept records of T (records in use are not touched).
    template <class T> static void Remove(int count) { RemoveOf(typeid(T), count); }

    template <class T> static ReferencePoolInfo GetInfo() { return GetInfoOf(typeid(T)); }
    static std::vector<ReferencePoolInfo> GetAllInfos();
    // Number of record types seen.
    static int Count();
    // Drops every kept record of every type; records in use stay valid and may still be released.
    static void ClearAll();

private:
    using Factory = IReference* (*)();
    static IReference* AcquireOf(std::type_index type, Factory make);
    static void AddOf(std::type_index type, int count, Factory make);
    static void RemoveOf(std::type_index type, int count);
    static ReferencePoolInfo GetInfoOf(std::type_index type);
};

} // namespace framework
