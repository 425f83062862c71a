#ifndef SORVEL_RAT_H
#define SORVEL_RAT_H

#include <gmp.h>

// One coefficient. It owns one GMP number on the heap: an mpz (integer) while
// ratio::useRationals is false, an mpq (rational, always in canonical form)
// while it is true. The flag is set once per run before the first ratio
// exists, so every ratio of a run is of the same kind. Value semantics: copies
// copy the number, never the pointer.
class ratio {
public:
    void* val;

    inline static bool useRationals = false;

    ratio() {
        if (useRationals) {
            mpq_ptr q = new __mpq_struct;
            mpq_init(q);
            val = q;
        } else {
            mpz_ptr z = new __mpz_struct;
            mpz_init(z);
            val = z;
        }
    }

    ratio(const int& n) {
        if (useRationals) {
            mpq_ptr q = new __mpq_struct;
            mpq_init(q);
            mpq_set_si(q, n, 1);
            val = q;
        } else {
            mpz_ptr z = new __mpz_struct;
            mpz_init(z);
            mpz_set_si(z, n);
            val = z;
        }
    }

    ratio(const ratio& o) {
        if (useRationals) {
            mpq_ptr q = new __mpq_struct;
            mpq_init(q);
            mpq_set(q, static_cast<mpq_srcptr>(o.val));
            val = q;
        } else {
            mpz_ptr z = new __mpz_struct;
            mpz_init(z);
            mpz_set(z, static_cast<mpz_srcptr>(o.val));
            val = z;
        }
    }

    ~ratio() {
        if (useRationals) {
            mpq_ptr q = static_cast<mpq_ptr>(val);
            mpq_clear(q);
            delete q;
        } else {
            mpz_ptr z = static_cast<mpz_ptr>(val);
            mpz_clear(z);
            delete z;
        }
    }

    void operator=(const ratio& o) {
        if (useRationals)
            mpq_set(static_cast<mpq_ptr>(val), static_cast<mpq_srcptr>(o.val));
        else
            mpz_set(static_cast<mpz_ptr>(val), static_cast<mpz_srcptr>(o.val));
    }

    // Adds in place.
    ratio& operator+=(const ratio& o) {
        if (useRationals)
            mpq_add(static_cast<mpq_ptr>(val), static_cast<mpq_srcptr>(val),
                    static_cast<mpq_srcptr>(o.val));
        else
            mpz_add(static_cast<mpz_ptr>(val), static_cast<mpz_srcptr>(val),
                    static_cast<mpz_srcptr>(o.val));
        return *this;
    }

    // Multiplies in place.
    ratio& operator*=(const ratio& o) {
        if (useRationals)
            mpq_mul(static_cast<mpq_ptr>(val), static_cast<mpq_srcptr>(val),
                    static_cast<mpq_srcptr>(o.val));
        else
            mpz_mul(static_cast<mpz_ptr>(val), static_cast<mpz_srcptr>(val),
                    static_cast<mpz_srcptr>(o.val));
        return *this;
    }

    // Multiplies in place by a small integer, without a temporary number.
    void mulBy(int n) {
        if (useRationals) {
            // n/1 times a canonical p/q: p*n/q, cancelled by gcd(n, q).
            mpq_ptr q = static_cast<mpq_ptr>(val);
            mpz_mul_si(mpq_numref(q), mpq_numref(q), n);
            mpq_canonicalize(q);
        } else {
            mpz_mul_si(static_cast<mpz_ptr>(val), static_cast<mpz_srcptr>(val), n);
        }
    }

    // Multiplies by -1 in place.
    void negate() {
        if (useRationals)
            mpq_neg(static_cast<mpq_ptr>(val), static_cast<mpq_srcptr>(val));
        else
            mpz_neg(static_cast<mpz_ptr>(val), static_cast<mpz_srcptr>(val));
    }

    // Over the integers only +1 and -1 are ever inverted, and they are their
    // own inverses, so integer mode leaves the value alone.
    void inv() {
        if (useRationals)
            mpq_inv(static_cast<mpq_ptr>(val), static_cast<mpq_srcptr>(val));
    }

    bool isInvertible() const {
        if (useRationals)
            return mpq_sgn(static_cast<mpq_srcptr>(val)) != 0;
        mpz_srcptr z = static_cast<mpz_srcptr>(val);
        return mpz_cmp_ui(z, 1) == 0 || mpz_cmp_si(z, -1) == 0;
    }

    // Whether the value is +1 or -1; sign receives it (and is left alone
    // otherwise).
    bool isUnit(int& sign) const {
        int c;
        if (useRationals) {
            mpq_srcptr q = static_cast<mpq_srcptr>(val);
            if (mpq_cmp_si(q, 1, 1) == 0)
                c = 1;
            else if (mpq_cmp_si(q, -1, 1) == 0)
                c = -1;
            else
                return false;
        } else {
            mpz_srcptr z = static_cast<mpz_srcptr>(val);
            if (mpz_cmp_si(z, 1) == 0)
                c = 1;
            else if (mpz_cmp_si(z, -1) == 0)
                c = -1;
            else
                return false;
        }
        sign = c;
        return true;
    }

    bool isNonZero() const {
        if (useRationals)
            return mpq_sgn(static_cast<mpq_srcptr>(val)) != 0;
        return mpz_sgn(static_cast<mpz_srcptr>(val)) != 0;
    }
};

#endif
