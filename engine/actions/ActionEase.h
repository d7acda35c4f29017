// Ease actions: they run an inner interval action with its time bent by one
// of the curves of Tween.h. The ease lasts as long as the inner action and
// drives it through update(t), so the inner action still starts at its start
// state and ends exactly at its end state.
//
//   EaseElasticOut::create(ScaleTo::create(1.0f, 2.0f))        period 0.3
//   EaseElasticOut::create(ScaleTo::create(1.0f, 2.0f), 0.45f)  period 0.45
//   EaseIn::create(MoveBy::create(1.0f, {100, 0}), 3.0f)        rate 3
//
// Each ease names its curve and, where the curve has one, a parameter (the
// rate of EaseIn / EaseOut / EaseInOut, default 2; the period of the elastic
// eases, default 0.3; the others ignore it). reverse() answers the mirrored
// ease (out <-> in, in-out stays in-out) around the reversed inner action, or
// null when the inner action has no reverse. create(null) and create of a
// RepeatForever (which has no end to ease towards) log and answer null.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

enum class EaseCurve {
    In, Out, InOut,
    SineIn, SineOut, SineInOut,
    ExponentialIn, ExponentialOut, ExponentialInOut,
    BackIn, BackOut, BackInOut,
    BounceIn, BounceOut, BounceInOut,
    ElasticIn, ElasticOut, ElasticInOut,
};

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    ActionInterval* getInnerAction() const { return _inner; }
    EaseCurve getCurve() const { return _curve; }
    // The rate or the period, depending on the curve.
    float getParameter() const { return _parameter; }
    // The eased time for t, without touching the inner action.
    float ease(float t) const;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionEase* clone() const override;
    ActionEase* reverse() const override;

    // Builds the ease of `curve` around `inner` (the named classes below are
    // shorthands for this).
    static ActionEase* createWithCurve(EaseCurve curve, ActionInterval* inner, float parameter);
    static float defaultParameter(EaseCurve curve);

protected:
    ActionEase() = default;
    bool initWithAction(EaseCurve curve, ActionInterval* inner, float parameter);

private:
    ActionInterval* _inner = nullptr;
    EaseCurve _curve = EaseCurve::In;
    float _parameter = 0.0f;
};

// The named eases: EaseBounceOut::create(action) and so on.
template <EaseCurve C>
class EaseWith : public ActionEase {
public:
    static EaseWith* create(ActionInterval* inner) { return create(inner, defaultParameter(C)); }
    static EaseWith* create(ActionInterval* inner, float parameter) {
        auto* ease = new EaseWith();
        if (!ease->initWithAction(C, inner, parameter)) {
            delete ease;
            return nullptr;
        }
        ease->autorelease();
        return ease;
    }

private:
    EaseWith() = default;
};

using EaseIn = EaseWith<EaseCurve::In>;
using EaseOut = EaseWith<EaseCurve::Out>;
using EaseInOut = EaseWith<EaseCurve::InOut>;
using EaseSineIn = EaseWith<EaseCurve::SineIn>;
using EaseSineOut = EaseWith<EaseCurve::SineOut>;
using EaseSineInOut = EaseWith<EaseCurve::SineInOut>;
using EaseExponentialIn = EaseWith<EaseCurve::ExponentialIn>;
using EaseExponentialOut = EaseWith<EaseCurve::ExponentialOut>;
using EaseExponentialInOut = EaseWith<EaseCurve::ExponentialInOut>;
using EaseBackIn = EaseWith<EaseCurve::BackIn>;
using EaseBackOut = EaseWith<EaseCurve::BackOut>;
using EaseBackInOut = EaseWith<EaseCurve::BackInOut>;
using EaseBounceIn = EaseWith<EaseCurve::BounceIn>;
using EaseBounceOut = EaseWith<EaseCurve::BounceOut>;
using EaseBounceInOut = EaseWith<EaseCurve::BounceInOut>;
using EaseElasticIn = EaseWith<EaseCurve::ElasticIn>;
using EaseElasticOut = EaseWith<EaseCurve::ElasticOut>;
using EaseElasticInOut = EaseWith<EaseCurve::ElasticInOut>;

}  // namespace engine
