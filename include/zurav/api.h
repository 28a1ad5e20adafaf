// Export marker of the zurav shared libraries.
#pragma once

#define ZURAV_API __attribute__((visibility("default")))
