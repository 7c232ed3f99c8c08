/*
 * Row-by-column products of 4x4 matrices, an affine one that skips the fourth columns and a full
 * one, each built in a local so that the output may be an input.
 */
#include "services/CMatrix4.h"

void CMatrix4::Multiply(const CMatrix4& a, const CMatrix4& b, CMatrix4& out)
{
    CMatrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            float s = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
            // The fourth component of a's translation row counts as 1, so b's translation is added
            // in this row only.
            if (i == 3)
                s += b.m[3][j];
            r.m[i][j] = s;
        }
        r.m[i][3] = i == 3 ? 1.0f : 0.0f;
    }
    out = r;
}

void CMatrix4::MultiplyFull(const CMatrix4& a, const CMatrix4& b, CMatrix4& out)
{
    CMatrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    out = r;
}

void CMatrix4::FromAffine(const CMatrix4& from)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j)
            m[i][j] = from.m[i][j];
        m[i][3] = i == 3 ? 1.0f : 0.0f;
    }
}
