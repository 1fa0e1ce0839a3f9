/*
 * Runs the camera controller with a main camera, a UI camera and a virtual camera, and checks
 * which values reach which of them. The controller writes its views to the rig, the rig places its
 * output camera as frames are stepped, and the UI camera is stacked on the main camera. The
 * fixture makes the UI camera first; BuildCamera then adds the rest and runs one step, so that the
 * controller has started before a test uses it.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/world/Camera.h"
#include "playfield/camera/CameraController.h"
#include "playfield/camera/CameraStack.h"
#include "playfield/camera/VirtualCamera.h"
#include "shell/view/WorldCamera.h"
#include "support/PlayfieldTestSupport.h"

using engine::Camera;
using engine::GameObject;
using engine::Vector3;
using playfield::CameraController;
using playfield::CameraStack;
using playfield::VirtualCamera;

namespace {

class CameraControllerTest : public playfield_test::PlayfieldTest {
protected:
    CameraControllerTest() {
        // The UI draws with a camera of its own, as the launch scene sets it up.
        auto* uiCamObject = GameObject::Create("UICamera");
        uiCamera = uiCamObject->AddComponent<Camera>();
        // The mask has bit 5 alone, so this camera draws just layer 5.
        uiCamera->SetCullingMask(1 << 5);
        canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(uiCamera);
        Step();
    }
    // The game scene's camera object: the main camera, the controller and its rig.
    CameraController* BuildCamera(bool withRig = true) {
        camObject = GameObject::Create("Main Camera");
        camObject->SetTag("MainCamera");
        camObject->GetTransform()->SetPosition({0, 0, -10});
        main = camObject->AddComponent<Camera>();
        // Starts orthographic so that a test can see a reset change the projection.
        main->SetOrthographic(true);
        if (withRig) {
            auto* rigObject = GameObject::Create("FollowerVCamera");
            rigObject->GetTransform()->SetPosition({0, 0, -10});
            rig = rigObject->AddComponent<VirtualCamera>();
            rig->FieldOfView = 50.f;
            rig->SetOutputCamera(main);
        }
        // The rig is assigned after AddComponent but before the step that runs Start, so Start
        // finds it and can note its lens of 50 as the default. Without a rig the field is null.
        auto* controller = camObject->AddComponent<CameraController>();
        controller->followerVCamera = rig;
        Step(); // start
        return controller;
    }

    Camera* uiCamera = nullptr;
    GameObject* camObject = nullptr;
    Camera* main = nullptr;
    VirtualCamera* rig = nullptr;
};

TEST_F(CameraControllerTest, TheInstanceAndTheFallbackCameraLiveAsLongAsTheController) {
    EXPECT_EQ(CameraController::Instance(), nullptr);
    CameraController* controller = BuildCamera();
    EXPECT_EQ(CameraController::Instance(), controller);
    EXPECT_EQ(controller->mainCam(), main);
    camObject->SetTag("Untagged"); // no main camera: the controller's camera stands in
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(shell::WorldCamera::Get(), main);

    GameObject::Destroy(camObject);
    // Destroy is deferred, so the instance is checked after a step.
    Step();
    EXPECT_EQ(CameraController::Instance(), nullptr) << "no dangling instance";
    EXPECT_EQ(shell::WorldCamera::Get(), nullptr);
}

TEST_F(CameraControllerTest, TheUICameraIsStackedOverTheMainCameraOnceHoweverOftenEnabled) {
    CameraController* controller = BuildCamera();
    CameraStack* base = CameraStack::Of(main);
    ASSERT_EQ(base->Cameras().size(), 1u);
    EXPECT_EQ(base->Cameras()[0].Get(), uiCamera);
    EXPECT_EQ(CameraStack::Of(uiCamera)->renderType, playfield::CameraRenderType::Overlay);
    EXPECT_GT(uiCamera->GetDepth(), main->GetDepth()) << "drawn after the table";
    EXPECT_NE(uiCamera->GetClearFlags(), engine::CameraClearFlags::SolidColor) << "keeps what the table drew";

    // Each round enables the controller again, which must not add the UI camera a second time.
    for (int i = 0; i < 3; ++i) {
        controller->SetEnabled(false);
        controller->SetEnabled(true);
    }
    EXPECT_EQ(base->Cameras().size(), 1u);
    EXPECT_FALSE(base->Append(main)) << "a camera is never its own overlay";
}

TEST_F(CameraControllerTest, AResetFollowsTheTargetWhenSetAndTakesViewOne) {
    LoadShippedData();
    CameraController* controller = BuildCamera();
    auto* anchor = GameObject::Create("TableCentre");
    anchor->GetTransform()->SetPosition({1, 2, 0});
    rig->Follow = anchor->GetTransform(); // the scene's defaults
    rig->LookAt = anchor->GetTransform();
    rig->Body.XDamping = 3;
    // Start already ran in BuildCamera, when the rig had no targets. Running it again makes it
    // note the anchor as the default Follow and LookAt.
    controller->Start();

    auto* target = GameObject::Create("Target");
    controller->target = target->GetTransform();
    // A lens of 9 differs from the 50 noted at start, so the check below proves that the reset put
    // it back.
    rig->FieldOfView = 9;
    controller->ResetFromPlate();
    EXPECT_EQ(rig->Follow.Get(), target->GetTransform());
    EXPECT_EQ(rig->LookAt.Get(), target->GetTransform());
    EXPECT_FLOAT_EQ(rig->FieldOfView, 50.f) << "back to the scene's lens";
    EXPECT_FALSE(main->IsOrthographic());
    EXPECT_EQ(controller->initOffset, (Vector3{0, 0, -10})) << "camera-view row 1";
    EXPECT_EQ(rig->Body.FollowOffset, (Vector3{0, 0, -10}));
    EXPECT_FLOAT_EQ(rig->Body.XDamping, 0.f) << "not smooth";

    controller->target.Reset();
    controller->ResetFromPlate();
    EXPECT_EQ(rig->Follow.Get(), anchor->GetTransform()) << "without a target the defaults";
}

TEST_F(CameraControllerTest, WithoutALensAtStartAResetKeepsTheFieldOfView) {
    CameraController* controller = BuildCamera(false);
    EXPECT_FLOAT_EQ(controller->defaultFOV(), 0.f);
    // The noted default is 0 without a rig; a reset that applied it would replace this 33 with 0.
    main->SetFieldOfView(33);
    controller->ResetFromPlate(); // no rig, no table: only the projection changes
    EXPECT_FLOAT_EQ(main->GetFieldOfView(), 33.f);
    EXPECT_FALSE(main->IsOrthographic());
}

TEST_F(CameraControllerTest, SwitchingAViewSetsTheDampingByTheSmoothFlag) {
    CameraController* controller = BuildCamera();
    controller->SwitchCameraView({0, 3, -3}, {0, 1, 0}, true);
    EXPECT_FLOAT_EQ(rig->Body.XDamping, 1.f);
    EXPECT_FLOAT_EQ(rig->Body.YDamping, 1.f);
    EXPECT_FLOAT_EQ(rig->Body.ZDamping, 1.f);
    EXPECT_FLOAT_EQ(rig->Aim.HorizontalDamping, 0.5f);
    EXPECT_FLOAT_EQ(rig->Aim.VerticalDamping, 0.5f);
    EXPECT_EQ(rig->Aim.TrackedObjectOffset, (Vector3{0, 1, 0}));
    controller->SetCameraView(7, false); // no such row
    // A view without a row changes nothing, so the offset is still the one from the switch above.
    EXPECT_EQ(rig->Body.FollowOffset, (Vector3{0, 3, -3}));
    controller->SetViewZoom(4);
    // For a zoom of 4 the height comes to about 5.0718, in place of the 3 set by the switch.
    EXPECT_NEAR(rig->Body.FollowOffset.y, 4 * 1.2679492f, 1e-4f);
}

TEST_F(CameraControllerTest, TheRigPlacesTheCameraOverItsTargetAndEasesWithDamping) {
    BuildCamera();
    auto* target = GameObject::Create("Target");
    target->GetTransform()->SetPosition({2, 1, 0});
    rig->Follow = target->GetTransform();
    rig->Body.FollowOffset = {0, 0, -10};
    Step();
    // Without damping one step is enough to reach the target plus the offset: (2, 1, 0) + (0, 0,
    // -10).
    EXPECT_EQ(main->GetTransform()->GetPosition(), (Vector3{2, 1, -10}));
    EXPECT_FLOAT_EQ(main->GetFieldOfView(), 50.f);

    rig->Body.XDamping = 1.f;
    target->GetTransform()->SetPosition({6, 1, 0});
    Step(6); // a tenth of a second: on its way
    const float x = main->GetTransform()->GetPosition().x;
    // The target jumped 4 units, from x 2 to 6. These bounds show that the camera has left 2 but
    // not arrived; 66 frames after the jump it may be at most 0.05 off.
    EXPECT_GT(x, 2.5f);
    EXPECT_LT(x, 5.f);
    Step(60);
    EXPECT_NEAR(main->GetTransform()->GetPosition().x, 6.f, 0.05f);

    rig->GenerateImpulse(1.f);
    // The shake is still running after 3 frames and over after 43, about 0.72 seconds. The height
    // must then be back at 1, so the shake leaves no lasting shift.
    Step(3);
    EXPECT_TRUE(rig->IsShaking());
    Step(40);
    EXPECT_FALSE(rig->IsShaking());
    EXPECT_NEAR(main->GetTransform()->GetPosition().y, 1.f, 1e-3f) << "the shake dies away";
}

} // namespace
