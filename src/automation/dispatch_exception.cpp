/*
 * Stores a failed automation call's code, member id and description; what() returns the stored
 * description.
 */
#include "zurav/automation.h"

CDispatchException::CDispatchException(HRESULT code, DISPID dispid, const std::string& description)
    : code_(code), dispid_(dispid), description_(description) {}

CDispatchException::~CDispatchException() = default;

const char* CDispatchException::what() const noexcept { return description_.c_str(); }
