// Runs a feature's script (`run`) once a world, by the feature's name.
//
// A script added to run at once as well as on each new document runs twice
// in a document that is being committed as it is added: its listeners
// would then be there twice, each report would come twice (a second list
// or menu replacing the first, the page's choice going to the other copy).
((name, run) => {
  const ran = globalThis.__cefRuntimeFeatures || (globalThis.__cefRuntimeFeatures = new Set());
  if (ran.has(name)) return;
  ran.add(name);
  run();
})
