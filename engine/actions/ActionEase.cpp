/*
 * An ease stands between its owner and one inner interval action: update(t) bends t through a
 * curve and passes the result to the inner action's update(). Two tables indexed by EaseCurve
 * drive this, one holding each curve's function, default parameter and mirror, the other the
 * factory of its concrete class. clone() and reverse() go through the factory table, so a copy has
 * the named type of its curve. The ease holds a retained reference to the inner action from a
 * successful init until its destructor.
 */
#include "engine/actions/ActionEase.h"

#include <iterator>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/Tween.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// The apply functions share one signature so that ease() can call any row alike; curves without a
// parameter are wrapped in lambdas that ignore it.
struct CurveInfo {
    EaseCurve curve;
    EaseCurve mirrored;      // the curve of reverse()
    float defaultParameter;  // rate or period; 0 when the curve has none
    float (*apply)(float t, float parameter);
};

// One row per curve, in the order of EaseCurve.
const CurveInfo kCurves[] = {
    {EaseCurve::In, EaseCurve::Out, 2.0f, tween::easeIn},
    {EaseCurve::Out, EaseCurve::In, 2.0f, tween::easeOut},
    {EaseCurve::InOut, EaseCurve::InOut, 2.0f, tween::easeInOut},
    {EaseCurve::SineIn, EaseCurve::SineOut, 0.0f, [](float t, float) { return tween::sineIn(t); }},
    {EaseCurve::SineOut, EaseCurve::SineIn, 0.0f, [](float t, float) { return tween::sineOut(t); }},
    {EaseCurve::SineInOut, EaseCurve::SineInOut, 0.0f, [](float t, float) { return tween::sineInOut(t); }},
    {EaseCurve::ExponentialIn, EaseCurve::ExponentialOut, 0.0f,
     [](float t, float) { return tween::exponentialIn(t); }},
    {EaseCurve::ExponentialOut, EaseCurve::ExponentialIn, 0.0f,
     [](float t, float) { return tween::exponentialOut(t); }},
    {EaseCurve::ExponentialInOut, EaseCurve::ExponentialInOut, 0.0f,
     [](float t, float) { return tween::exponentialInOut(t); }},
    {EaseCurve::BackIn, EaseCurve::BackOut, 0.0f, [](float t, float) { return tween::backIn(t); }},
    {EaseCurve::BackOut, EaseCurve::BackIn, 0.0f, [](float t, float) { return tween::backOut(t); }},
    {EaseCurve::BackInOut, EaseCurve::BackInOut, 0.0f, [](float t, float) { return tween::backInOut(t); }},
    {EaseCurve::BounceIn, EaseCurve::BounceOut, 0.0f, [](float t, float) { return tween::bounceIn(t); }},
    {EaseCurve::BounceOut, EaseCurve::BounceIn, 0.0f, [](float t, float) { return tween::bounceOut(t); }},
    {EaseCurve::BounceInOut, EaseCurve::BounceInOut, 0.0f,
     [](float t, float) { return tween::bounceInOut(t); }},
    {EaseCurve::ElasticIn, EaseCurve::ElasticOut, 0.3f, tween::elasticIn},
    {EaseCurve::ElasticOut, EaseCurve::ElasticIn, 0.3f, tween::elasticOut},
    {EaseCurve::ElasticInOut, EaseCurve::ElasticInOut, 0.3f, tween::elasticInOut},
};

// The enum value is the row index, so a new curve needs its row at the same position. The assert
// catches a wrong number of rows, provided ElasticInOut stays last, but not rows in the wrong
// order.
const CurveInfo& info(EaseCurve curve) {
    static_assert(std::size(kCurves) == static_cast<size_t>(EaseCurve::ElasticInOut) + 1, "one row per curve");
    return kCurves[static_cast<size_t>(curve)];
}

// The concrete class of a curve, so that clone() and reverse() answer the
// same named type that create() does.
template <EaseCurve C>
ActionEase* make(ActionInterval* inner, float parameter) {
    return EaseWith<C>::create(inner, parameter);
}

// Indexed like kCurves, so the order must follow EaseCurve here too; a swapped entry would build
// an ease with another curve.
ActionEase* (*const kMakers[])(ActionInterval*, float) = {
    make<EaseCurve::In>, make<EaseCurve::Out>, make<EaseCurve::InOut>,
    make<EaseCurve::SineIn>, make<EaseCurve::SineOut>, make<EaseCurve::SineInOut>,
    make<EaseCurve::ExponentialIn>, make<EaseCurve::ExponentialOut>, make<EaseCurve::ExponentialInOut>,
    make<EaseCurve::BackIn>, make<EaseCurve::BackOut>, make<EaseCurve::BackInOut>,
    make<EaseCurve::BounceIn>, make<EaseCurve::BounceOut>, make<EaseCurve::BounceInOut>,
    make<EaseCurve::ElasticIn>, make<EaseCurve::ElasticOut>, make<EaseCurve::ElasticInOut>,
};

}  // namespace

// Balances the retain() in initWithAction(). After a refused init _inner is still null and there
// is nothing to release.
ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

// Both refusals come before retain() and before any member is set, so EaseWith::create() can
// simply delete the object when this answers false.
bool ActionEase::initWithAction(EaseCurve curve, ActionInterval* inner, float parameter) {
    if (!inner) {
        log("ActionEase: no inner action to ease");
        return false;
    }
    if (dynamic_cast<RepeatForever*>(inner)) {
        log("ActionEase: RepeatForever never ends; ease the action it repeats instead");
        return false;
    }
    initWithDuration(inner->getDuration());
    inner->retain();
    _inner = inner;
    _curve = curve;
    _parameter = parameter;
    return true;
}

float ActionEase::defaultParameter(EaseCurve curve) { return info(curve).defaultParameter; }

// The parameter is passed on as given, 0 included; a caller that wants the usual value asks
// defaultParameter() for it.
ActionEase* ActionEase::createWithCurve(EaseCurve curve, ActionInterval* inner, float parameter) {
    static_assert(std::size(kMakers) == std::size(kCurves), "one maker per curve");
    return kMakers[static_cast<size_t>(curve)](inner, parameter);
}

float ActionEase::ease(float t) const {
    // The ends are pinned so that the inner action lands exactly on its end state.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return info(_curve).apply(t, _parameter);
}

// The inner action is started with the same target but isn't stepped from here: its progress comes
// from update() alone, so its own clock plays no part.
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) { _inner->update(ease(t)); }

ActionEase* ActionEase::clone() const { return createWithCurve(_curve, _inner->clone(), _parameter); }

ActionEase* ActionEase::reverse() const {
    ActionInterval* reversed = _inner->reverse();
    if (!reversed) return nullptr;
    // The parameter moves to the mirrored curve unchanged: an EaseIn of rate 3 becomes an EaseOut
    // of rate 3 around the reversed inner action.
    return createWithCurve(info(_curve).mirrored, reversed, _parameter);
}

}  // namespace engine
