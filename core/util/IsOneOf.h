/*
 * Linear search of a short brace list: isOneOf<int>(3, {1, 3}) is true, and an empty list always
 * gives false.
 */
#pragma once

#include <algorithm>
#include <initializer_list>

template <class T>
bool isOneOf(T value, std::initializer_list<T> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}
