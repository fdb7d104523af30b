#pragma once

#include <utility>

// A fluent setter for lvalues and temporaries alike: `Row<M>().spacing(8)` and `row.spacing(8)`.
#define VORLANE_GUI_SETTER(Self, name, Type, assignment)                                           \
    Self& name(Type value)& {                                                                      \
        assignment;                                                                                \
        return *this;                                                                              \
    }                                                                                              \
    Self&& name(Type value)&& {                                                                    \
        assignment;                                                                                \
        return std::move(*this);                                                                   \
    }
