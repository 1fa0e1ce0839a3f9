#pragma once
// Awaitable loading: the framework's form openings, entity shows, data-table loads, web requests
// and downloads end with events; asset loads end with callbacks. Each operation here registers
// a completion source under its key and returns its task; the handler of the framework's event
// completes it and forgets the key. A completion resumes the awaiting code at once, inside the
// handler (kit/task/Task.h).
//
//   SubscribeEvent()   the handlers, on the framework's event component; the game entry calls
//                      it once before anything loads (calling it again changes nothing)
//   OpenUIFormAwait(ui, view, bag)   the opened form's logic. A view that can't open (-1 from
//                      UIExtension::OpenUIForm) and a form closed while it was loading give
//                      none; a failed load fails the task with the framework's message (logged)
//   OpenUIFormAwait(ui, asset, group, priority, pauseCovered, userData)   the same by asset
//   ShowEntityAwait<T>(ec, asset, group, bag)   the shown entity's logic as T (none when it is of
//                      another class, or the entity was hidden while loading); a failed show fails
//                      with its message; a show the framework refuses at once fails with its error
//   LoadAssetAwait<T>(res, name)   the asset as T; a failed load fails with the framework's
//                      message; an asset of another type fails with "Load asset failure load type
//                      is {0} but asset type is {1}." (the loaded type, then T). A T the resource
//                      component has no loader for is loaded by its file's kind and checked
//   LoadAssetsAwait<T>(res, names)   all of them in the order of the names, or the first error
//   LoadDataTableAwait<T>(dt, name, useBytes, userData)   the table of row kind T: at once when
//                      it is loaded, else once the file has been read ("Load data table '{0}' OK.")
//                      or none when it could not be ("Can not load data table '{0}' from '{1}'
//                      with error message '{2}'."). It waits under the path actually read, so an
//                      A/B variant or a refused name ends the wait too.
//   LoadSceneAwait(scene, asset)   true once the scene has loaded. An unload of that scene still
//                      awaited here is waited for first (its error ends this load too); a second
//                      awaited load of a scene still loading fails ("Scene asset '{0}' is already
//                      being loaded."); a load the scene component refuses or that fails fails
//                      the task with the reason (logged)
//   UnLoadSceneAwait(scene, asset)   the same the other way round: an awaited load of that scene
//                      still pending is waited for first ("Unload  loading scene"); a failed
//                      unload fails with "Unload scene <asset> failure." (logged)
//   AddWebRequestAwait(web, uri[, form | post bytes], userData) / AddDownloadAwait(dl, path, uri,
//                      userData)  never fail: the result carries IsError and the message
//                      (AwaitResults.h). Without a form or bytes the request is a GET. One
//                      whose component went before answering (a framework restart) ends at the
//                      next awaited start of its kind with the error result "The web request
//                      component is gone." ("The download component is gone.").
// Main thread only.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/DataTableExtension.h"
#include "framework/core/FrameworkError.h"
#include "framework/core/FrameworkLog.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/entity/EntityComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "kit/task/Task.h"
#include "shell/Const.h"
#include "shell/await/AwaitResults.h"
#include "shell/entity/EntityExtension.h"
#include "shell/params/EntityParams.h"
#include "shell/ui/UIViews.h"
#include "startup/utility/UtilityBuiltin.h"

namespace framework {
class DownloadComponent;
class SceneComponent;
class UIComponent;
class WebForm;
class UIFormLogic;
class WebRequestComponent;
} // namespace framework

namespace shell {

class UIParams;

class AwaitExtension {
public:
    static void SubscribeEvent();

    static kit::Task<framework::UIFormLogic*> OpenUIFormAwait(framework::UIComponent* ui, UIViews viewId,
                                                              UIParams* params = nullptr);
    static kit::Task<framework::UIFormLogic*> OpenUIFormAwait(framework::UIComponent* ui,
                                                              std::string_view uiFormAssetName,
                                                              std::string_view uiGroupName, int priority,
                                                              bool pauseCoveredUIForm, std::any userData);

    template <class T>
    static kit::Task<T*> ShowEntityAwait(framework::EntityComponent* entityComponent, std::string_view entityAssetName,
                                         Const::EntityGroup group, EntityParams* params) {
        kit::Task<framework::EntityLogic*> shown;
        try {
            const int id = EntityExtension::ShowEntity<T>(entityComponent, entityAssetName, group, params);
            shown = RegisterEntity(id);
        } catch (...) {
            return kit::Task<T*>::FromException(std::current_exception());
        }
        return As<T>(std::move(shown));
    }
    static kit::Task<framework::EntityLogic*> ShowEntityAwait(framework::EntityComponent* entityComponent,
                                                              std::string_view entityAssetName,
                                                              std::string_view logicTypeName, Const::EntityGroup group,
                                                              EntityParams* params);

    template <class T>
    static kit::Task<std::shared_ptr<T>> LoadAssetAwait(framework::ResourceComponent* resource,
                                                        std::string_view assetName) {
        auto source = std::make_shared<kit::TaskCompletionSource<std::shared_ptr<T>>>();
        kit::Task<std::shared_ptr<T>> task = source->GetTask();
        if (!resource) {
            source->SetException(std::make_exception_ptr(framework::FrameworkError("Resource component is invalid.")));
            return task;
        }
        framework::LoadAssetCallbacks callbacks(
            [source](const std::string&, const framework::Asset& asset, float, const void*) {
                if (std::shared_ptr<T> object = asset.As<T>()) {
                    source->SetResult(std::move(object));
                    return;
                }
                std::string message = WrongTypeMessage(asset.TypeName(), framework::AssetTypes::NameOf(typeid(T)));
                framework::Log::Error(message);
                source->SetException(std::make_exception_ptr(framework::FrameworkError(message)));
            },
            [source](const std::string&, framework::LoadResourceStatus, const std::string& message, const void*) {
                framework::Log::Error(message);
                source->SetException(std::make_exception_ptr(framework::FrameworkError(message)));
            });
        if (framework::AssetTypes::Has(typeid(T)))
            resource->LoadAsset<T>(assetName, std::move(callbacks));
        else
            resource->LoadAsset(assetName, std::move(callbacks));
        return task;
    }

    template <class T>
    static kit::Task<std::vector<std::shared_ptr<T>>> LoadAssetsAwait(framework::ResourceComponent* resource,
                                                                      const std::vector<std::string>& assetNames) {
        std::vector<kit::Task<std::shared_ptr<T>>> loads;
        loads.reserve(assetNames.size());
        for (const std::string& name : assetNames) loads.push_back(LoadAssetAwait<T>(resource, name));
        return kit::WhenAll<std::shared_ptr<T>>(std::move(loads));
    }

    template <class T>
    static kit::Task<const framework::DataTable<T>*> LoadDataTableAwait(framework::DataTableComponent* dataTable,
                                                                        std::string_view dataTableName, bool useBytes,
                                                                        const void* userData = nullptr) {
        if (!dataTable)
            return kit::Task<const framework::DataTable<T>*>::FromException(
                std::make_exception_ptr(framework::FrameworkError("Data table component is invalid.")));
        const std::string tableName = TableNameOf(dataTableName);
        if (const framework::DataTable<T>* table = dataTable->GetDataTable<T>(tableName))
            return kit::Task<const framework::DataTable<T>*>::FromResult(table);
        // The events are queued, so registering under the path the load names is in time.
        auto source = std::make_shared<kit::TaskCompletionSource<bool>>();
        const std::string path = data::DataTableExtension::LoadDataTable(*dataTable, dataTableName, useBytes, userData);
        RegisterDataTable(path, source);
        return TableAfter<T>(source->GetTask(), engine::Ref<framework::DataTableComponent>(dataTable), tableName);
    }

    static kit::Task<WebRequestResult*> AddWebRequestAwait(framework::WebRequestComponent* webRequest,
                                                           std::string_view webRequestUri, std::any userData = {});
    static kit::Task<WebRequestResult*> AddWebRequestAwait(framework::WebRequestComponent* webRequest,
                                                           std::string_view webRequestUri,
                                                           const framework::WebForm& form, std::any userData = {});
    static kit::Task<WebRequestResult*> AddWebRequestAwait(framework::WebRequestComponent* webRequest,
                                                           std::string_view webRequestUri,
                                                           std::vector<uint8_t> postData, std::any userData = {});
    static kit::Task<DownloadResult*> AddDownloadAwait(framework::DownloadComponent* download,
                                                       std::string_view downloadPath, std::string_view downloadUri,
                                                       std::any userData = {});

    static kit::Task<bool> LoadSceneAwait(framework::SceneComponent* scene, std::string_view sceneAssetName);
    static kit::Task<bool> UnLoadSceneAwait(framework::SceneComponent* scene, std::string_view sceneAssetName);

    // Operations still waiting for their event (tests and the debugger).
    static int PendingCount();

private:
    static kit::Task<framework::EntityLogic*> RegisterEntity(int entityId);
    static void RegisterDataTable(const std::string& path, std::shared_ptr<kit::TaskCompletionSource<bool>> source);
    static std::string WrongTypeMessage(const std::string& loaded, const std::string& asked);
    static std::string TableNameOf(std::string_view dataTableName);

    template <class T> static kit::Task<T*> As(kit::Task<framework::EntityLogic*> shown) {
        framework::EntityLogic* logic = co_await shown;
        co_return dynamic_cast<T*>(logic);
    }
    template <class T>
    static kit::Task<const framework::DataTable<T>*>
    TableAfter(kit::Task<bool> loaded, engine::Ref<framework::DataTableComponent> dataTable, std::string tableName) {
        const bool ok = co_await loaded;
        framework::DataTableComponent* component = dataTable.Get();
        co_return ok&& component ? component->GetDataTable<T>(tableName) : nullptr;
    }
};

} // namespace shell
