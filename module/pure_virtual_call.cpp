// The handler of a call to a pure virtual function, which the C++ library
// would otherwise provide: the module links none (cmake/PrivateRuntime.cmake),
// and the vtable of an abstract class (ByteSource) names the handler in its
// empty slots where the compiler keeps that vtable (an unoptimised build).
// No such call can happen once an object is built; should one, the process
// ends as the library's handler would end it.
#include <cstdlib>

extern "C" [[noreturn]] void __cxa_pure_virtual() { std::abort(); }
