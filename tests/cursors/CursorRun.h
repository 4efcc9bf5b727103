// Runs a cursor binding the way its handlers do and keeps what came back: each row rendered as text,
// the code that ended the rows and the statement the layer was sent.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Db/TWDBFamily.h"
#include "db/RowCodec.h"

struct CursorAnswer {
    int rc = 0;  // the code that ended the rows: 100, or an error
    std::vector<std::string> rows;
    std::string sent;
    std::string error;
};

namespace cursortest {

template <class F>
F familyOf(const TWDBBinding<F>*);
template <class X>
using Family = decltype(familyOf(static_cast<X*>(nullptr)));

// Every column of the row, "|" between them.
template <class X>
std::string allColumns(const typename X::Row& row) {
    using F = Family<X>;
    std::string text;
    for (size_t i = 0; i < F::columnCount; ++i) {
        if (i) text += '|';
        text += archdb::columnOf(F::columns[i], &row).asText();
    }
    return text;
}

}  // namespace cursortest

// Builds X on `tran` (or none), gives it the inputs, sets isolation 4 and reads rows until the layer
// says no more, rendering each with `render`.
template <class X, class... In>
CursorAnswer runCursorWith(const std::function<std::string(const typename X::Row&)>& render, DBtran* tran,
                           In... in) {
    X cursor(tran);
    cursor.setValues(in...);
    cursor.setIsolationType(4);
    CursorAnswer a;
    int fetched = 0;
    while ((a.rc = getNextRow(&cursor, &fetched, -1, 0)) == 0) a.rows.push_back(render(*cursor.getDataPtr()));
    a.sent = cursor.statementText();
    if (a.rc != 100) a.error = cursor.getErrorStr(a.rc);
    return a;
}

template <class X, class... In>
CursorAnswer runCursor(In... in) {
    return runCursorWith<X>(cursortest::allColumns<X>, nullptr, in...);
}
