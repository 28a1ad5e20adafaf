// The one source of the shared library itself. Everything the library holds
// comes from the core archive, linked whole; this unit only gives the linker
// a translation unit of its own, so it defines nothing.
