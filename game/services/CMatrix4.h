// A 4x4 single-precision matrix, row-major; points are row vectors and the translation is the
// fourth row.
#pragma once

struct CMatrix4 {
    float m[4][4] = {};

    void Copy(const CMatrix4& from) { *this = from; }
    void Assign(const CMatrix4& from) { *this = from; }

    // Affine product a x b (the fourth columns taken as (0, 0, 0, 1)); the fourth column of the
    // result is (0, 0, 0, 1). out may be a or b.
    static void Multiply(const CMatrix4& a, const CMatrix4& b, CMatrix4& out);
    // Full 4x4 product a x b. out may be a or b.
    static void MultiplyFull(const CMatrix4& a, const CMatrix4& b, CMatrix4& out);
    // The first three columns of all four rows, the fourth column (0, 0, 0, 1).
    void FromAffine(const CMatrix4& from);
};
