# The longest tests (seconds under the sanitizers, measured): ctest starts the costliest first,
# so that none of them begins near the end of a parallel run and keeps one core busy after
# the others have finished. A build folder whose tests have run once is ordered by the
# timings ctest keeps instead. A name that is no longer a test is passed over.
set_tests_properties(
  BatchHeadedTable.LocalRmaxFitsAgreeWithTheIndependentTool
  AlignedFit.RatesMatchThoseOfTheTrueInjectionStarts
  UndoEveryControlTest.EachChangeUndoesAndRedoesExactly
  PROPERTIES COST 40)
set_tests_properties(
  KineticFitRecovery.TransportLimitedFitsConvergeWithTheDefaults
  PairLinesSplit.ReadsGeneratedLinesAsThePairScanReadsEachPair
  FitGroupsAction.ManyAnalytesRecoverTheirConstantsOnEveryRow
  BatchHeadedTable.T200KineticFitAgreesWithTheIndependentTool
  KineticIntervals.EndsMatchABruteForceProfile
  PROPERTIES COST 12)
set_tests_properties(
  ModelComparisonRunTest.VerdictNamesTheSimulatedModel
  ModelComparisonRunTest.AdoptionIsRefusedOnceTheInputChanged
  ModelComparisonRunTest.ProgressNamesEachModelAndAFailedFitDoesNotEndIt
  ModelComparisonRunTest.OneToOneRunIsComparedWithoutChangingTheFlowCell
  ModelComparisonRunTest.LeavesTheFlowCellAsItWas
  KineticIntervals.SidesThatTheDataDoNotBoundAreNotDetermined
  StartErrors.ReadBackFromTheResidualsAndAbsentWithoutThem
  StartCheckTest.CheckLoadsTheFileAndListsItFirstInTheSettings
  StartCheckTest.ASettingsFileThatIsAPipeOrALinkIsHandled
  StartCheckTest.AMethodWhoseDataCannotBeReadFailsTheCheck
  StartCheckTest.CheckRunsWithoutADisplay
  StaleFits.ChangesBelowTheKineticsStageMakeTheMethodsFitsStale
  AtomicFileTest.TwoSavesAtOnceNeverReportASaveThatLostItsContent
  ErrorModel.SandwichMatchesAMonteCarloOfTheFit
  PROPERTIES COST 6)
# The schema check of the batch command's Allotrope documents (tests/asm_schema_test.sh):
# about 5 s of processor time, mostly the validator walking the sensorgram cubes.
set_tests_properties(asm_schema_validation PROPERTIES COST 20)
