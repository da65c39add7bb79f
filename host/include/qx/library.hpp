// Libraries: modules whose routines forms call through a Library handle. A runtime holds one
// instance of each library, shared by all its handles; the instance's open() runs when the first
// handle opens it, and the instance goes away with the last handle.
#pragma once

#include <string_view>

#include "qx/values.hpp"

namespace qx {

// The base of every library's interface. A library's public header derives its abstract
// interface from this and names it with an interface id, which the handle checks before use.
class LibraryBase {
public:
    virtual ~LibraryBase() = default;
    // The library's `open` event: runs once, when the first handle opens the library.
    virtual void open() {}
    virtual std::string_view interfaceId() const = 0;
};

namespace detail {
struct Layout;
// The untyped part of a library handle: opening by path, sharing and releasing the instance.
class LibraryRef {
public:
    LibraryRef() = default;
    LibraryRef(const LibraryRef& o);
    LibraryRef& operator=(const LibraryRef& o);
    ~LibraryRef();
    OpenResult open(std::string_view path, std::string_view interfaceId);
    void close();
    LibraryBase* get() const { return lib_; }

private:
    friend struct Layout;
    LibraryBase* lib_ = nullptr;
};
}  // namespace detail

// A handle through which a form calls a library's routines:
//     Library<QxUtils> qx_UtilsLib;
//     if (qx_UtilsLib.open(":QX_Utils:QX_UTILS")) qx_UtilsLib->qx_setSmooth(true);
// Calling through a handle that is not open is a programming error; check the open result.
template <class Interface>
class Library {
public:
    OpenResult open(std::string_view path) { return ref_.open(path, Interface::kInterfaceId); }
    void close() { ref_.close(); }
    bool isOpen() const { return ref_.get() != nullptr; }
    Interface* operator->() const { return static_cast<Interface*>(ref_.get()); }
    Interface& operator*() const { return *operator->(); }

private:
    detail::LibraryRef ref_;
};

}  // namespace qx
