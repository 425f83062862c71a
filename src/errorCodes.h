#ifndef SORVEL_ERRORCODES_H
#define SORVEL_ERRORCODES_H

// The codes of broken invariants. Each is thrown as a bare int from the place
// that finds the fault and caught only by main, which reports "Error N
// occurred" and ends the run with status 1; no code below main catches one
// except to clean up and rethrow. An input that is not a link diagram can
// cause them too. The values are part of the output and never change; 11, 12
// and 13 are not used. Where one code serves two checks, the second has a
// name of its own with the same value, so that each throw says what failed.

// ---------------------------------------------------------------- sparse matrix

// A lookup met a deleted row or column, or an index past the end.
constexpr int errDeletedLine = 1;
// An entry is in the list of its row but not of its column, or the reverse.
constexpr int errEntryInOneList = 2;
// The row node and the column node of an entry hold different values.
constexpr int errEntryValuesDiffer = 3;
// The row or column to erase lies past the end.
constexpr int errEraseLinePastEnd = 4;
// The row or column to erase was erased before.
constexpr int errEraseDeletedLine = 5;
// An entry of the line to erase is missing from the list of its crossing line.
constexpr int errPartnerMissing = 6;
// set() at a position outside the matrix.
constexpr int errSetOutside = 7;
// Tensoring finds a map entry past the webs of its spaces, which would set
// the copy of the entry outside the new map: the same code.
constexpr int errTensorEntryOutside = errSetOutside;
// set() on a deleted row or column.
constexpr int errSetDeletedLine = 8;
// Copying a line whose source, or the crossing line of one of its entries, is
// deleted or past the end.
constexpr int errCopyDeletedLine = 9;
// An iterator that stands on no entry of a live row, or whose entry is gone.
constexpr int errIteratorOffEntry = 10;

// ---------------------------------------------------------------- foam and web algebra

// web::copy: the identity foam does not have degree 0.
constexpr int errWebCopyDegree = 14;
// web::copy: the identity foam fails the isomorphism test.
constexpr int errWebCopyNotIdentity = 15;
// web::composeWeb with the web itself.
constexpr int errComposeWebWithItself = 24;
// foam::composeFoam with the foam itself.
constexpr int errComposeFoamWithItself = 25;
// foam::composeFoam: a line's partner was reached past no web edge of the
// other level and is not first in its cycle (the cycles do not run as they
// must).
constexpr int errComposeCycleOrder = 26;
// foam::glueFoam onto the foam itself.
constexpr int errGlueFoamOntoItself = 27;
// foam::glueFoam: the degree of a gluing is not the sum of the degrees of its
// parts.
constexpr int errGlueDegree = 28;
// The in-place products of circle removal, which stand for gluings, do not
// have the degree of the gluing: the same code.
constexpr int errCircleProductDegree = errGlueDegree;
// foam::composeFoam: the degree is not the sum of the parts plus 2 per glued
// line. Not 28, which is gluing's: "Error 28000 occurred" tells that
// composition failed, where the same degree check of gluing reports 28.
constexpr int errComposeDegree = 28000;
// foam::glueFoam: the counted partner search misses the other occurrence of
// a web edge, which must lie ahead of the walk (the cycles do not hold the
// two foams as they must).
constexpr int errCountedPartnerMissed = 35;
// foam::copy: a facet of the source got no copy.
constexpr int errCopyFacetLost = 29;
// foam::copy: the copy's degree differs from the source's.
constexpr int errCopyDegree = 30;

// ---------------------------------------------------------------- web simplification

// Digon removal finds the joining edge in no cycle of its identity facet.
constexpr int errDigonSeam = 16;
// The derived products of a removal find a new web whose lists do not
// correspond to those of new web 0 position by position: the same code.
constexpr int errDeriveCorrespondence = errDigonSeam;
// Digon removal: the foams do not have the degrees -1, +1, +1, -1.
constexpr int errDigonDegree = 17;
// Square removal: a goal of a source has no slot that leads back to it.
constexpr int errSquareGoal = 18;
// Square removal: the edge E1, E2, E3 or E4 of a resolution is in no cycle of
// its identity facet.
constexpr int errSquareSeamE1 = 19;
constexpr int errSquareSeamE2 = 20;
constexpr int errSquareSeamE3 = 21;
constexpr int errSquareSeamE4 = 22;
// Square removal: a foam does not have degree 0.
constexpr int errSquareDegree = 23;
// The final step of a reduced run met a digon, a square, or a circle beside
// other edges: every web must be a single closed loop there.
constexpr int errReducedLastFace = 34;
// The foams of a circle or digon removal for a new web are no image of those
// for new web 0 (the new webs are copies of one rest, so they always are).
constexpr int errDerivedNotImage = 36;

// ---------------------------------------------------------------- driver

// A subtangle names a negative point number.
constexpr int errNegativePoint = 31;
// isIncoming was asked about an action other than a crossing or a strand.
constexpr int errUnknownAction = 32;
// Homology: a map has a non-zero entry between webs of different q-degree.
constexpr int errMapDegree = 33;

#endif
