// Homology by bidegree: web counts by q-degree and, over the integers, the
// ranks and the torsion of every map from the Smith normal form of its blocks
// of equal q-degree, computed by PARI.
//
// PARI's header defines many short macros, so it is included here only, after
// every other header.

#include <cstdint>
#include <iostream>
#include <vector>

#include "main.h"

#include <pari/pari.h>

// A GMP limb is one PARI word, so a magnitude is copied limb by limb.
static_assert(sizeof(mp_limb_t) == sizeof(long) && GMP_NUMB_BITS == BITS_IN_LONG,
              "GMP limbs and PARI words must have the same size");

namespace {

// PARI's usual start and close, except that GMP's memory functions stay as
// they are: GMP numbers are made and freed by the engine's own functions
// all the time, also while PARI runs, and PARI's functions would be handed
// numbers they did not allocate. PARI's prime tables are set up only when a
// factorization needs them (see factorInto): setting them up costs about a
// tenth of a whole run on a 10-crossing knot.
const unsigned long PariOptions = INIT_JMPm | INIT_SIGm | INIT_DFTm | INIT_noINTGMPm;
bool primesLoaded = false;

void startPari() {
    pari_init_opts(50000000, 0, PariOptions | INIT_noPRIMEm);
    primesLoaded = false;
}
void closePari() { pari_close_opts(primesLoaded ? PariOptions : PariOptions | INIT_noPRIMEm); }

// The q-index of a web, given the least q-degree of the complex.
inline unsigned qIndex(const web* w, int minQ) {
    return static_cast<unsigned>((static_cast<int>(w->qShift) - minQ) / 2);
}

// The torsion table of prime power pe, appended in first-occurrence order.
torstruct& torsionOf(std::vector<torstruct>& torsion, uint32_t pe, unsigned nSpaces,
                     unsigned QIdx) {
    for (torstruct& t : torsion)
        if (t.mod == pe) return t;
    torsion.push_back(torstruct{dimTable(nSpaces, std::vector<unsigned>(QIdx, 0)), pe});
    return torsion.back();
}

// The order p^e of a cyclic summand, as the table's 32-bit modulus. A power
// that the modulus cannot hold is PARI's overflow error, which ends the
// process.
const char* const TorsionOverflow = "t_INT-->unsigned 32-bit torsion order assignment";

// For p < 2^32, so that no product below passes 64 bits.
uint32_t primePower(ulong p, ulong e) {
    uint64_t pe = 1;
    for (ulong i = 0; i < e && pe <= UINT32_MAX; ++i) pe *= p;
    if (pe > UINT32_MAX) pari_err_OVERFLOW(TorsionOverflow);
    return static_cast<uint32_t>(pe);
}

// The same for a prime and an exponent (at least 1) that are PARI integers:
// a prime above 32 bits, or an exponent above a word, cannot fit.
uint32_t primePower(GEN p, GEN e) {
    const ulong pu = itou_or_0(p), eu = itou_or_0(e);
    if (pu == 0 || pu > UINT32_MAX || eu == 0) pari_err_OVERFLOW(TorsionOverflow);
    return primePower(pu, eu);
}

// The prime powers of d > 1, primes in increasing order, each with its exact
// power in d. Trial division takes the primes below 2^16 of a d that fits a
// word: the torsion of link homology is nearly always made of such primes. A
// cofactor that is left, or a d of several words, goes to PARI's
// factorization, whose primes all come after the ones found by division;
// PARI's primality test is exact below 2^64, so every power that fits the
// modulus is a true prime power.
void factorInto(GEN d, std::vector<uint32_t>& powers) {
    powers.clear();
    ulong r = itou_or_0(d);
    if (r != 0) {
        for (ulong p = 2; p < (1ul << 16) && p * p <= r; p += p == 2 ? 1 : 2) {
            if (r % p != 0) continue;
            ulong e = 0;
            while (r % p == 0) {
                r /= p;
                ++e;
            }
            powers.push_back(primePower(p, e));
        }
        if (r == 1) return;
        // Below (2^16)^2 a cofactor without a factor below 2^16 is prime.
        if (r < (1ul << 32)) {
            powers.push_back(primePower(r, 1));
            return;
        }
        d = utoi(r);
    }
    if (!primesLoaded) {
        pari_init_primes(0);
        primesLoaded = true;
    }
    GEN F = Z_factor(d);
    GEN primes = gel(F, 1), exponents = gel(F, 2);
    for (long l = 1; l < lg(primes); ++l)
        powers.push_back(primePower(gel(primes, l), gel(exponents, l)));
}

// Counts the cyclic summands of the elementary divisors D[smallest] down to
// D[largest] (the non-zero ones, smallest first) in torsion, at space target
// and q-index j.
void countTorsion(GEN D, long smallest, long largest, std::vector<torstruct>& torsion,
                  unsigned target, unsigned j, unsigned nSpaces, unsigned QIdx) {
    static std::vector<uint32_t> powers;
    for (long i = smallest; i >= largest; --i) {
        GEN d = gel(D, i);
        // A divisor 1 adds nothing.
        if (equali1(d)) continue;
        factorInto(d, powers);
        for (uint32_t pe : powers) torsionOf(torsion, pe, nSpaces, QIdx).dim[target][j] += 1;
    }
}

}  // namespace

GEN mpz2GEN(mpz_srcptr z) {
    // Two header words, then one word per limb of the magnitude.
    long n = static_cast<long>(mpz_size(z));
    GEN x = cgeti(n + 2);
    x[1] = evalsigne(mpz_sgn(z)) | evallgefint(n + 2);
    // The limbs in the kernel's own word order.
    GEN w = int_LSW(x);
    for (long i = 0; i < n; ++i) {
        *w = static_cast<long>(mpz_getlimbn(z, i));
        w = int_nextW(w);
    }
    return x;
}

void smithNormalForm(chainComplex* cc, std::vector<torstruct>& torsion, dimTable& ranks,
                     dimTable dims, dimTable idx, unsigned nSpaces, unsigned QIdx,
                     unsigned minQ) {
    // minQ holds the 32 bits of the signed least q-degree, as the interface
    // passes it; it is read back as the signed number.
    const int qMin = static_cast<int>(minQ);
    // 1. A complex whose maps hold no entry has nothing to reduce: every rank
    //    stays 0 and there is no torsion. That is nearly every reduced
    //    complex, and PARI's start costs about a millisecond, so PARI starts
    //    only when some map has an entry.
    bool anyEntry = false;
    for (two* map : cc->maps)
        if (!map->isZero()) {
            anyEntry = true;
            break;
        }
    if (!anyEntry) return;
    startPari();
    // PARI is closed before any code thrown from here travels on.
    try {
        // 2. Every map in order.
        for (unsigned k = 0; k < cc->maps.size(); ++k) {
            two* map = cc->maps[k];
            const std::vector<web*>& sources = cc->spaces[k]->webs;
            const std::vector<web*>& targets = cc->spaces[k + 1]->webs;
            // 2.1 The blocks of q-index j: dims[k][j] columns of dims[k+1][j] zeros.
            std::vector<GEN> blocks(QIdx);
            for (unsigned j = 0; j < QIdx; ++j) {
                long nCols = dims[k][j], nRows = dims[k + 1][j];
                GEN M = cgetg(nCols + 1, t_MAT);
                for (long c = 1; c <= nCols; ++c) {
                    GEN col = cgetg(nRows + 1, t_COL);
                    for (long r = 1; r <= nRows; ++r) gel(col, r) = gen_0;
                    gel(M, c) = col;
                }
                blocks[j] = M;
            }
            // 2.2 Each entry into its block, by raw row and column.
            for (MatrixIterator<lcfoams> it = map->begin(false); it.matrix != nullptr;
                 it.step(false)) {
                unsigned r = it.rowIdx, c = it.entryIt->index;
                unsigned jc = qIndex(sources[c], qMin), jr = qIndex(targets[r], qMin);
                if (jc != jr) {
                    std::cerr << "Error: Non-zero map between two spaces of non-equal degree, row "
                              << r << ", col " << c << ".\n";
                    throw errMapDegree;
                }
                ratio value = it.entryIt->value->sumOfCoefficients();
                gcoeff(blocks[jc], idx[k + 1][r] + 1, idx[k][c] + 1) =
                    mpz2GEN(static_cast<mpz_srcptr>(value.val));
            }
            for (unsigned j = 0; j < QIdx; ++j) {
                // 2.3 The rank of each block with both dimensions non-zero (the
                //     others keep rank 0 and add no torsion): the non-zero
                //     divisors stand last, largest first.
                if (dims[k][j] == 0 || dims[k + 1][j] == 0) continue;
                GEN D = ZM_snf(blocks[j]);
                long last = lg(D) - 1, lastZero = last;
                while (lastZero >= 1 && signe(gel(D, lastZero)) != 0) --lastZero;
                ranks[k][j] = static_cast<unsigned>(last - lastZero);
                // 2.4 Torsion at the target space, smallest divisor first.
                countTorsion(D, last, lastZero + 1, torsion, k + 1, j, nSpaces, QIdx);
            }
        }
    } catch (...) {
        closePari();
        throw;
    }
    // 3. Close PARI.
    closePari();
}

void chainComplex::computeHomology(bool rational, unsigned& QIdx, int& minQ, dimTable& homDims,
                                   std::vector<torstruct>& torsion) {
    const unsigned nSpaces = spaces.size();
    // 1. The q-range; a complex without webs has none and an empty table.
    bool anyWeb = false;
    for (const one* s : spaces)
        if (s->realSize() != 0) anyWeb = true;
    int maxQ = 0;
    minQ = 0;
    QIdx = 0;
    if (anyWeb) {
        getMinMaxQ(minQ, maxQ);
        QIdx = static_cast<unsigned>((maxQ - minQ + 2) / 2);
    }
    // 2. The tables, still empty: web counts by bidegree, and each slot's
    //    position within its block (all-ones for every slot).
    dimTable ccDims(nSpaces, std::vector<unsigned>(QIdx, 0));
    dimTable IdxTranslator(nSpaces);
    for (unsigned i = 0; i < nSpaces; ++i)
        IdxTranslator[i].assign(spaces[i]->webs.size(), 0xFFFFFFFFu);
    // 3. Slots in order: position in block, then count.
    for (unsigned i = 0; i < nSpaces; ++i) {
        const std::vector<web*>& webs = spaces[i]->webs;
        for (unsigned s = 0; s < webs.size(); ++s) {
            if (webs[s] == nullptr) continue;
            unsigned j = qIndex(webs[s], minQ);
            IdxTranslator[i][s] = ccDims[i][j];
            ccDims[i][j] += 1;
        }
    }
    // 4. The ranks of the maps, 0 to begin with: one row per map, at its
    //    source space.
    dimTable ranks(maps.size(), std::vector<unsigned>(QIdx, 0));
    // 5. Over the integers, ranks and torsion from the Smith normal form;
    //    over the rationals every map has been cancelled to nothing.
    if (!rational)
        smithNormalForm(this, torsion, ranks, ccDims, IdxTranslator, nSpaces, QIdx,
                        static_cast<unsigned>(minQ));
    // 6. Free homology: webs minus the ranks of the maps out of and into the space.
    homDims.assign(nSpaces, std::vector<unsigned>(QIdx, 0));
    for (unsigned i = 0; i < nSpaces; ++i) {
        for (unsigned j = 0; j < QIdx; ++j) {
            unsigned d = ccDims[i][j];
            if (i < ranks.size()) d -= ranks[i][j];
            if (i > 0 && i - 1 < ranks.size()) d -= ranks[i - 1][j];
            homDims[i][j] = d;
        }
    }
}
