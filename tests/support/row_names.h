#pragma once
// gtest names a row of a parameterised table by its index; this names it by the row's `name`
// (letters and digits kept, the rest as '_'), so that a failure says which row failed.
#include <cctype>
#include <string>
#include <gtest/gtest.h>

template <class Row>
struct RowNamed {
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        std::string out;
        for (const char c : std::string(info.param.name))
            out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return out;
    }
};
