-- Embers: warm sparks thrown up from the draw point, pulled back down and
-- fading out over 800 ms.

SetTexture("spark.png")
SetBlendMode(kBlendAdditiveAlpha)

pLife = Allocate(1)
RequireVelocity()
SetNumParticles(120)

kEmber = Color(1, 0.6, 0.2, 1)

pVelocity:Init(f2dRadius(30) + Vec2(0, -110))
pScale:Init(fRange(6, 14))
pColor:Init(kEmber)

SetUpGravity(140)
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pLife:Anim(pLife + fAge())
pColor:Anim(fAlpha(kEmber, fFade(pLife, 1, 800, 0)))
Anim(fExpire(fGreater(pLife, 800)))

NewParticleGenerator()

function Update(seconds)
    CreateParticles(ParticlesPerSecond(60, seconds * 1000))
end
