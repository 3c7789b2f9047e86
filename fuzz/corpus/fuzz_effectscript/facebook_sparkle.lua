-- Sparkles rising from the effect's place and twinkling in step with the
-- "facebook_twinkle" animation: the animation's frame picks every other
-- particle's size through fMod.
SetTexture("spark.png")
SetBlendMode(kBlendAdditiveAlpha)

pLife = Allocate(1)
RequireVelocity()
SetNumParticles(60)

kGold = Color(1, 0.85, 0.3, 1)

pPosition:Init(dLocus)
pVelocity:Init(f2dRadius(20) + dUp * 40)
pScale:Init(fMod(fVec(dFrame, 2)) * 4 + 6)
pColor:Init(kGold)

pPosition:Anim(pPosition + fTimeScale(pVelocity))
pLife:Anim(pLife + fAge())
pColor:Anim(fAlpha(kGold, fFade(pLife, 1, 900, 0)))
Anim(fExpire(fGreater(pLife, 900)))

NewParticleGenerator()
PlayAnimation("facebook_twinkle.xml")

function Update(seconds)
    CreateParticles(ParticlesPerSecond(30, seconds * 1000))
end
